#pragma once
// A font baked into a single-channel atlas with stb_truetype, for the UI and overlays. Loading places every
// glyph in the atlas but draws none: a glyph is drawn the first time text using it is laid out (or all at
// once by BakeAll), so a first frame showing a title pays for its few letters only. The atlas itself lives
// on the GPU: the font hands over each glyph it drew as a block to copy there (TakeNewGlyphs), and a
// texture of the atlas's size needs only those blocks and the white corner (WhiteCorner).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down from the baseline
  float s0, t0, s1, t1;  // atlas coordinates
};

// A block of the atlas, rows top first: a glyph with the clear pixel around it that keeps its neighbours'
// ink out when the glyph is drawn filtered.
struct AtlasBlock {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

class Font {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeSize = 64.0f;
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 96;
  Font();
  ~Font();
  // The interface's font: the game's own copy, then the system's.
  static std::vector<std::string> UiFontFiles();
  // Loads the first readable font file of the list; false when none can be read.
  bool Load(const std::vector<std::string>& candidates, std::string& error);
  // Draws every glyph not drawn yet.
  void BakeAll();
  // The glyphs drawn since the last call, in the order they were drawn.
  std::vector<AtlasBlock> TakeNewGlyphs();
  // The solid white block that WhiteUv samples (at the atlas's bottom-right corner).
  static AtlasBlock WhiteCorner();
  // Width in pixels of `text` at `size`.
  float Measure(const std::string& text, float size) const;
  // Quads of `text` at `size` starting at the pen position (x, baselineY), y growing down. Draws the glyphs
  // the text uses into the atlas if they are not there yet.
  void Layout(const std::string& text, float size, float x, float baselineY, std::vector<GlyphQuad>& out) const;
  float Ascent(float size) const { return _ascent * size / kBakeSize; }
  float Descent(float size) const { return _descent * size / kBakeSize; }
  Vec2 WhiteUv() const { return Vec2((kAtlasSize - 1.5f) / kAtlasSize, (kAtlasSize - 1.5f) / kAtlasSize); }

 private:
  struct Face;
  void Bake(int index) const;
  std::unique_ptr<Face> _face;  // the font file and its glyph indices, kept to draw glyphs later
  // The glyph cache: drawn as text needs it, behind a const Layout like any cache.
  mutable std::vector<bool> _baked;
  mutable std::vector<AtlasBlock> _newGlyphs;
  std::vector<unsigned char> _chars;  // stbtt_bakedchar[kCharCount], kept opaque here
  float _ascent = 0, _descent = 0;
};

}  // namespace eng
