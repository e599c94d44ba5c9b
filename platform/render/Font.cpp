/*
 * Turns a TrueType file into atlas positions, glyph pixels and text quads. Load must succeed
 * first: it fixes every glyph's place and metrics in _chars, which Measure and Layout then read.
 * Layout also calls Bake, which draws a glyph once at its reserved place and queues the block
 * until TakeNewGlyphs collects it. Text is measured and laid out at kBakeSize and scaled to the
 * wanted size afterwards.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/Assets.h"

namespace eng {

// `info` points into the bytes of `ttf`, so the two live together and `ttf` must not change after
// Load.
struct Font::Face {
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  float scale = 1.0f;
  int glyphs[kCharCount] = {};
};

// Defined here because unique_ptr needs the complete Face to destroy it.
Font::Font() = default;
Font::~Font() = default;

std::vector<std::string> Font::UiFontFiles() {
  return {AssetsFolder() + "/fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

namespace {
// The whole file, or nothing when it cannot be read.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    // ftell gives -1 on failure, so this test covers both that and an empty file.
    if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<size_t>(size));
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
  }
  std::fclose(f);
  return bytes;
}
}  // namespace

// Works on locals and commits them at the end, so a failed load keeps the earlier font. Only an
// unreadable file leads to the next candidate; a readable one of the wrong kind ends the load.
bool Font::Load(const std::vector<std::string>& candidates, std::string& error) {
  auto face = std::make_unique<Face>();
  for (const auto& path : candidates) {
    face->ttf = ReadFile(path);
    if (!face->ttf.empty()) break;
  }
  if (face->ttf.empty()) {
    error = "no font file could be read";
    for (const auto& p : candidates) error += " " + p;
    return false;
  }
  const unsigned char* data = face->ttf.data();
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
    error = "the font file is not a TrueType font";
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
  // Glyphs go in rows from the top-left, one pixel apart, each row as tall as its tallest glyph; the last
  // rows stay clear for the white corner (and the clear pixel above it).
  std::vector<unsigned char> chars(sizeof(stbtt_bakedchar) * kCharCount, 0);
  auto* baked = reinterpret_cast<stbtt_bakedchar*>(chars.data());
  int x = 1, y = 1, bottom = 1;
  for (int i = 0; i < kCharCount; ++i) {
    // A character the font lacks gets glyph 0, its missing-glyph shape.
    const int g = stbtt_FindGlyphIndex(&face->info, kFirstChar + i);
    int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&face->info, g, &advance, &lsb);
    stbtt_GetGlyphBitmapBox(&face->info, g, face->scale, face->scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // At x = 1000 a glyph 30 wide gives 1031 >= 1024, so it starts the next row.
    if (x + w + 1 >= kAtlasSize) x = 1, y = bottom;
    // Keeps y + h + 1 within 1021, so a glyph's clear border ends at row 1020 at the latest and
    // the white corner starts at 1021.
    if (w + 2 >= kAtlasSize || y + h + 1 > kAtlasSize - 3) {
      error = "the font did not fit its atlas";
      return false;
    }
    face->glyphs[i] = g;
    baked[i].x0 = static_cast<unsigned short>(x);
    baked[i].y0 = static_cast<unsigned short>(y);
    baked[i].x1 = static_cast<unsigned short>(x + w);
    baked[i].y1 = static_cast<unsigned short>(y + h);
    baked[i].xadvance = face->scale * static_cast<float>(advance);
    baked[i].xoff = static_cast<float>(x0);
    baked[i].yoff = static_cast<float>(y0);
    x += w + 1;
    bottom = std::max(bottom, y + h + 1);
  }
  _face = std::move(face);
  _chars = std::move(chars);
  _ascent = static_cast<float>(ascent) * _face->scale;
  // stb_truetype gives the descent as negative below the baseline; it is stored positive.
  _descent = static_cast<float>(-descent) * _face->scale;
  // Blocks still waiting belong to the old font's layout and are dropped.
  _baked.assign(kCharCount, false);
  _newGlyphs.clear();
  return true;
}

void Font::Bake(int index) const {
  if (!_face || _baked[static_cast<size_t>(index)]) return;
  // Marked before the size test, so a space is not examined again.
  _baked[static_cast<size_t>(index)] = true;
  const auto& c = reinterpret_cast<const stbtt_bakedchar*>(_chars.data())[index];
  const int w = c.x1 - c.x0, h = c.y1 - c.y0;
  if (w <= 0 || h <= 0) return;  // a space
  // Glyphs lie a pixel apart and a pixel from the atlas's edge: the border is that clear pixel.
  AtlasBlock block;
  block.x = c.x0 - 1;
  block.y = c.y0 - 1;
  block.width = w + 2;
  block.height = h + 2;
  block.pixels.assign(static_cast<size_t>(block.width) * static_cast<size_t>(block.height), 0);
  // Starts one row and one pixel in: for a block 32 wide, offset 33 is row 1, column 1.
  stbtt_MakeGlyphBitmap(&_face->info, block.pixels.data() + block.width + 1, w, h, block.width, _face->scale,
                        _face->scale, _face->glyphs[index]);
  _newGlyphs.push_back(std::move(block));
}

void Font::BakeAll() {
  for (int i = 0; i < kCharCount; ++i) Bake(i);
}

// Each block is handed over once; _baked stays set, so the caller must keep or upload it.
std::vector<AtlasBlock> Font::TakeNewGlyphs() { return std::exchange(_newGlyphs, {}); }

AtlasBlock Font::WhiteCorner() {
  AtlasBlock block;
  // Covers pixels 1021 to 1023. WhiteUv points at 1022.5, the middle pixel's centre, so filtering
  // meets only white.
  block.x = block.y = kAtlasSize - 3;
  block.width = block.height = 3;
  block.pixels.assign(9, 255);
  return block;
}

float Font::Measure(const std::string& text, float size) const {
  if (_chars.empty()) return 0.0f;
  float x = 0;
  const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(_chars.data());
  for (unsigned char c : text) {
    // Works byte by byte, so a two-byte UTF-8 letter counts as two question marks.
    if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
    x += chars[c - kFirstChar].xadvance;
  }
  return x * size / kBakeSize;
}

void Font::Layout(const std::string& text, float size, float x, float baselineY, std::vector<GlyphQuad>& out) const {
  if (_chars.empty()) return;
  const auto* chars = reinterpret_cast<const stbtt_bakedchar*>(_chars.data());
  const float k = size / kBakeSize;
  float penX = 0, penY = 0;
  for (unsigned char c : text) {
    if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
    Bake(c - kFirstChar);
    stbtt_aligned_quad q;
    // Advances penX by the unrounded advance, but rounds the quad's corner to whole bake pixels
    // before k scales it.
    stbtt_GetBakedQuad(chars, kAtlasSize, kAtlasSize, c - kFirstChar, &penX, &penY, &q, 1);
    out.push_back(
        GlyphQuad{x + q.x0 * k, baselineY + q.y0 * k, x + q.x1 * k, baselineY + q.y1 * k, q.s0, q.t0, q.s1, q.t1});
  }
}

}  // namespace eng
