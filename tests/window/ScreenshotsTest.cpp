// The README's pictures: scripts/screenshots.py run as a player would see the game, at a tall phone's and a
// desktop window's size, gives a start, a busy moment, a win and a loss that are drawn (not blank) and all
// differ; the pictures kept in docs/screenshots pass the same checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "window/WindowTestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace wintest;

namespace {

const std::vector<std::string> kSizes = {"540x960", "1280x720"};
const std::vector<std::string> kShots = {"start", "busy", "win", "lose"};

bool ReadPng(const fs::path& path, Image& out) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
  stbi_image_free(data);
  return true;
}

// The faults of a folder's pictures, one a line.
std::string CheckPictures(const fs::path& folder) {
  std::string faults;
  for (const std::string& size : kSizes) {
    std::vector<Image> images(kShots.size());
    const int width = std::stoi(size.substr(0, size.find('x'))), height = std::stoi(size.substr(size.find('x') + 1));
    for (size_t i = 0; i < kShots.size(); ++i) {
      const fs::path file = folder / (kShots[i] + "-" + size + ".png");
      if (!ReadPng(file, images[i])) {
        faults += "no readable picture " + file.string() + "\n";
        continue;
      }
      if (images[i].width != width || images[i].height != height)
        faults +=
            file.string() + " is " + std::to_string(images[i].width) + "x" + std::to_string(images[i].height) + "\n";
      // A cleared or single-colour frame has a handful of colours; a drawn page has hundreds.
      if (DistinctColours(images[i]) <= 200) faults += file.string() + " looks blank\n";
    }
    for (size_t i = 0; i < images.size(); ++i)
      for (size_t j = i + 1; j < images.size(); ++j)
        if (!images[i].rgb.empty() && !images[j].rgb.empty() && DifferentShare(images[i], images[j]) <= 0.10)
          faults += kShots[i] + " and " + kShots[j] + " at " + size + " show nearly the same picture\n";
  }
  return faults;
}

TEST(Screenshots, TheScriptPhotographsAStartABusyMomentAWinAndALossThatAreDrawnAndDiffer) {
#if defined(__SANITIZE_ADDRESS__)
  // Four window runs of the sanitized game on a software rasteriser take minutes; the game code they run is
  // the window tests' own, which run here too.
  GTEST_SKIP() << "the screenshot script runs in the normal build";
#endif
  for (const char* tool : {"Xvfb", "python3"})
    if (FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed; the screenshot script needs it";
  const fs::path out = fs::temp_directory_path() / ("throng-screenshots-" + std::to_string(::getpid()));
  fs::remove_all(out);
  ProcessOptions o;
  o.argv = {FindProgram("python3"),
            std::string(THRONG_SOURCE_DIR) + "/scripts/screenshots.py",
            "--build",
            THRONG_BINARY_DIR,
            "--out",
            out.string()};
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::string log;
  ASSERT_EQ(RunProgram(o, seconds(600), log), 0) << log.substr(0, 4000);
  EXPECT_EQ(CheckPictures(out), "");
  std::error_code ec;
  fs::remove_all(out, ec);
}

TEST(Screenshots, TheReadmesPicturesAreDrawnAndDiffer) {
  EXPECT_EQ(CheckPictures(fs::path(THRONG_SOURCE_DIR) / "docs" / "screenshots"), "");
}

}  // namespace
