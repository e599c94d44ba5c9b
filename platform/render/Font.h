#pragma once
// A font baked into a single-channel atlas with stb_truetype, for the UI and overlays.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down from the baseline
  float s0, t0, s1, t1;  // atlas coordinates
};

class Font {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeSize = 64.0f;
  // The interface's font: the game's own copy, then the system's.
  static std::vector<std::string> UiFontFiles();
  // Loads the first readable font file of the list; false when none can be read.
  bool Load(const std::vector<std::string>& candidates, std::string& error);
  const std::vector<unsigned char>& atlas() const { return _atlas; }
  // Width in pixels of `text` at `size`.
  float Measure(const std::string& text, float size) const;
  // Quads of `text` at `size` starting at the pen position (x, baselineY), y growing down.
  void Layout(const std::string& text, float size, float x, float baselineY, std::vector<GlyphQuad>& out) const;
  float Ascent(float size) const { return _ascent * size / kBakeSize; }
  float Descent(float size) const { return _descent * size / kBakeSize; }
  Vec2 WhiteUv() const { return Vec2((kAtlasSize - 1.5f) / kAtlasSize, (kAtlasSize - 1.5f) / kAtlasSize); }

 private:
  std::vector<unsigned char> _atlas;
  std::vector<unsigned char> _chars;  // stbtt_bakedchar[96], kept opaque here
  float _ascent = 0, _descent = 0;
};

}  // namespace eng
