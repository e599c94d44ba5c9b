#include "platform/render/Font.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/Assets.h"

namespace eng {

std::vector<std::string> Font::UiFontFiles() {
  return {AssetsFolder() + "/fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

bool Font::Load(const std::vector<std::string>& candidates, std::string& error) {
  std::vector<unsigned char> ttf;
  for (const auto& path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!ttf.empty()) break;
  }
  if (ttf.empty()) {
    error = "no font file could be read";
    for (const auto& p : candidates) error += " " + p;
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "the font file is not a TrueType font";
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  _ascent = static_cast<float>(ascent) * scale;
  _descent = static_cast<float>(-descent) * scale;
  _atlas.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  _chars.assign(sizeof(stbtt_bakedchar) * 96, 0);
  const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, kBakeSize, _atlas.data(), kAtlasSize, kAtlasSize, 32, 96,
                                        reinterpret_cast<stbtt_bakedchar*>(_chars.data()));
  // A negative count says only that many glyphs fitted; the last rows hold the white corner below.
  if (rows <= 0 || rows > kAtlasSize - 3) {
    error = "the font did not fit its atlas";
    return false;
  }
  // A white corner for solid rectangles drawn with the same texture.
  for (int y = kAtlasSize - 3; y < kAtlasSize; ++y)
    for (int x = kAtlasSize - 3; x < kAtlasSize; ++x) _atlas[static_cast<size_t>(y) * kAtlasSize + x] = 255;
  return true;
}

float Font::Measure(const std::string& text, float size) const {
  std::vector<GlyphQuad> q;
  float x = 0;
  const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(_chars.data());
  for (unsigned char c : text) {
    if (c < 32 || c >= 128) c = '?';
    x += chars[c - 32].xadvance;
  }
  return x * size / kBakeSize;
}

void Font::Layout(const std::string& text, float size, float x, float baselineY, std::vector<GlyphQuad>& out) const {
  if (_chars.empty()) return;
  const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(_chars.data());
  const float k = size / kBakeSize;
  float penX = 0, penY = 0;
  for (unsigned char c : text) {
    if (c < 32 || c >= 128) c = '?';
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(chars, kAtlasSize, kAtlasSize, c - 32, &penX, &penY, &q, 1);
    out.push_back(
        GlyphQuad{x + q.x0 * k, baselineY + q.y0 * k, x + q.x1 * k, baselineY + q.y1 * k, q.s0, q.t0, q.s1, q.t1});
  }
}

}  // namespace eng
