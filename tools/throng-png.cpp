// throng-png: turns a window run's screenshot (binary PPM) into a small PNG for the README.
//
//   throng-png [--half] IN.ppm OUT.png
//
// --half averages each 2 x 2 block into one pixel. Colours are rounded to steps of 4 per channel, which the
// eye does not see on a game frame and which lets the compressor find far more repeats in the sky's and the
// fog's gradients. Exit status: 0 written, 1 the input could not be read or the output written, 2 usage.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

void Usage() { std::fprintf(stderr, "usage: throng-png [--half] IN.ppm OUT.png\n"); }

// Skips blanks and '#' comments between header fields.
void SkipBlank(const std::vector<unsigned char>& d, size_t& i) {
  while (i < d.size()) {
    if (d[i] == '#') {
      while (i < d.size() && d[i] != '\n') ++i;
    } else if (d[i] == ' ' || d[i] == '\n' || d[i] == '\r' || d[i] == '\t') {
      ++i;
    } else {
      break;
    }
  }
}

bool ReadNumber(const std::vector<unsigned char>& d, size_t& i, long& out) {
  SkipBlank(d, i);
  const size_t start = i;
  out = 0;
  while (i < d.size() && d[i] >= '0' && d[i] <= '9' && out < 100000) out = out * 10 + (d[i++] - '0');
  return i > start;
}

bool ReadPpm(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t i = 2;
  long w = 0, h = 0, max = 0;
  if (d.size() < 2 || d[0] != 'P' || d[1] != '6' || !ReadNumber(d, i, w) || !ReadNumber(d, i, h) ||
      !ReadNumber(d, i, max) || max != 255 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    error = path + " is not an 8-bit binary PPM (P6) of a sensible size";
    return false;
  }
  ++i;  // the one blank after the header
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
  if (d.size() < i + bytes) {
    error = path + " is shorter than its header says";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  rgb.assign(d.begin() + static_cast<std::ptrdiff_t>(i), d.begin() + static_cast<std::ptrdiff_t>(i + bytes));
  return true;
}

void Halve(int& width, int& height, std::vector<unsigned char>& rgb) {
  const int w = width / 2, h = height / 2;
  std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += rgb[((static_cast<size_t>(2 * y + dy) * width) + 2 * x + dx) * 3 + c];
        out[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<unsigned char>((sum + 2) / 4);
      }
  width = w;
  height = h;
  rgb.swap(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool half = false;
  if (!args.empty() && args[0] == "--half") {
    half = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) {
    Usage();
    return 2;
  }
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::string error;
  if (!ReadPpm(args[0], width, height, rgb, error)) {
    std::fprintf(stderr, "throng-png: %s\n", error.c_str());
    return 1;
  }
  if (half && width >= 2 && height >= 2) Halve(width, height, rgb);
  for (unsigned char& v : rgb) v = static_cast<unsigned char>(v < 252 ? (v + 2) & ~3 : 252);
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png(args[1].c_str(), width, height, 3, rgb.data(), width * 3)) {
    std::fprintf(stderr, "throng-png: cannot write %s\n", args[1].c_str());
    return 1;
  }
  return 0;
}
