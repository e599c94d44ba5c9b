// The interface font's atlas: glyphs are placed at load and drawn only when text first uses them, each
// handed over once as a block to copy into the GPU's atlas, and the atlas those blocks (and the white
// corner) make is the one stb_truetype bakes in one go.
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/Font.h"

using namespace eng;

namespace {

std::vector<unsigned char> FontFileBytes() {
  for (const std::string& path : Font::UiFontFiles()) {
    std::ifstream in(path, std::ios::binary);
    if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return {};
}

// The whole printable range baked in one go by stb_truetype itself, with the white corner added.
std::vector<unsigned char> ReferenceAtlas(std::vector<unsigned char>& ttf, std::vector<stbtt_bakedchar>& chars) {
  std::vector<unsigned char> atlas(static_cast<size_t>(Font::kAtlasSize) * Font::kAtlasSize);
  chars.resize(Font::kCharCount);
  const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, Font::kBakeSize, atlas.data(), Font::kAtlasSize,
                                        Font::kAtlasSize, Font::kFirstChar, Font::kCharCount, chars.data());
  EXPECT_GT(rows, 0);
  for (int y = Font::kAtlasSize - 3; y < Font::kAtlasSize; ++y)
    for (int x = Font::kAtlasSize - 3; x < Font::kAtlasSize; ++x)
      atlas[static_cast<size_t>(y) * Font::kAtlasSize + x] = 255;
  return atlas;
}

// What the GPU's atlas holds after the blocks are copied in, on a texture made empty.
void Apply(const std::vector<AtlasBlock>& blocks, std::vector<unsigned char>& atlas) {
  for (const AtlasBlock& b : blocks) {
    ASSERT_GE(b.x, 0);
    ASSERT_GE(b.y, 0);
    ASSERT_LE(b.x + b.width, Font::kAtlasSize);
    ASSERT_LE(b.y + b.height, Font::kAtlasSize);
    ASSERT_EQ(b.pixels.size(), static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
    for (int y = 0; y < b.height; ++y)
      std::copy_n(b.pixels.begin() + static_cast<long>(y) * b.width, b.width,
                  atlas.begin() + static_cast<long>(b.y + y) * Font::kAtlasSize + b.x);
  }
}

struct FontAtlas : ::testing::Test {
  Font font;
  std::vector<unsigned char> ttf;
  std::vector<stbtt_bakedchar> chars;
  std::vector<unsigned char> reference;
  std::vector<unsigned char> gpu = std::vector<unsigned char>(static_cast<size_t>(Font::kAtlasSize) * Font::kAtlasSize);
  void SetUp() override {
    ttf = FontFileBytes();
    ASSERT_FALSE(ttf.empty());
    reference = ReferenceAtlas(ttf, chars);
    std::string error;
    ASSERT_TRUE(font.Load(Font::UiFontFiles(), error)) << error;
    Apply({Font::WhiteCorner()}, gpu);
  }
  std::vector<unsigned char> Cell(char c, const std::vector<unsigned char>& atlas) const {
    const stbtt_bakedchar& b = chars[static_cast<size_t>(c - Font::kFirstChar)];
    std::vector<unsigned char> out;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) out.push_back(atlas[static_cast<size_t>(y) * Font::kAtlasSize + x]);
    return out;
  }
};

TEST_F(FontAtlas, GlyphsDrawnAsTextNeedsThemLayOutAndFillTheAtlasAsAOneGoBake) {
  // Loaded: nothing drawn, yet text is measured and placed in full.
  EXPECT_TRUE(font.TakeNewGlyphs().empty());
  float width = 0;
  for (char c : std::string("THRONG 42")) width += chars[static_cast<size_t>(c - Font::kFirstChar)].xadvance;
  EXPECT_FLOAT_EQ(font.Measure("THRONG 42", Font::kBakeSize), width);

  std::vector<GlyphQuad> quads;
  font.Layout("THRONG", Font::kBakeSize, 0, 0, quads);
  ASSERT_EQ(quads.size(), 6u);
  float penX = 0, penY = 0;
  for (size_t i = 0; i < quads.size(); ++i) {
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(chars.data(), Font::kAtlasSize, Font::kAtlasSize, "THRONG"[i] - Font::kFirstChar, &penX, &penY,
                       &q, 1);
    EXPECT_FLOAT_EQ(quads[i].x0, q.x0) << i;
    EXPECT_FLOAT_EQ(quads[i].y1, q.y1) << i;
    EXPECT_FLOAT_EQ(quads[i].s0, q.s0) << i;
    EXPECT_FLOAT_EQ(quads[i].t1, q.t1) << i;
  }
  // The title's six letters, and only they.
  const std::vector<AtlasBlock> title = font.TakeNewGlyphs();
  EXPECT_EQ(title.size(), 6u);
  Apply(title, gpu);
  for (char c : std::string("THRONG")) EXPECT_EQ(Cell(c, gpu), Cell(c, reference)) << c;
  const std::vector<unsigned char> blankA = Cell('A', gpu);
  EXPECT_EQ(std::count(blankA.begin(), blankA.end(), 0), static_cast<long>(blankA.size()));
  EXPECT_NE(Cell('A', reference), blankA);
  font.Layout("THRONG", 20, 0, 0, quads);
  EXPECT_TRUE(font.TakeNewGlyphs().empty());

  // The rest, copied over the title's letters' neighbours' clear borders, leaves no glyph clipped.
  font.BakeAll();
  const std::vector<AtlasBlock> rest = font.TakeNewGlyphs();
  const auto inked = std::count_if(chars.begin(), chars.end(), [](const stbtt_bakedchar& c) {
    return c.x1 > c.x0 && c.y1 > c.y0;  // not a space
  });
  EXPECT_EQ(static_cast<long>(rest.size()), inked - 6);
  Apply(rest, gpu);
  EXPECT_EQ(gpu, reference);
  font.Layout("Any text at all", 32, 0, 0, quads);
  EXPECT_TRUE(font.TakeNewGlyphs().empty());
}

TEST_F(FontAtlas, GlyphsCopiedInAnyOrderMakeTheSameAtlas) {
  // Whatever order text asks for them in, a glyph's clear border never covers another's ink.
  std::vector<GlyphQuad> quads;
  font.Layout("}|{zyx_^]\\[ZYX@?>=<;:9876543210/.-,+*)('&%$#\"!", 32, 0, 0, quads);
  font.BakeAll();
  std::vector<AtlasBlock> blocks = font.TakeNewGlyphs();
  Apply(blocks, gpu);
  EXPECT_EQ(gpu, reference);
  std::vector<unsigned char> reversed(gpu.size());
  Apply({Font::WhiteCorner()}, reversed);
  std::reverse(blocks.begin(), blocks.end());
  Apply(blocks, reversed);
  EXPECT_EQ(reversed, reference);
}

TEST(FontLoad, AFileThatIsNoFontIsRefusedAndAMissingListSaysWhatWasTried) {
  const std::string notFont = ::testing::TempDir() + "/not-a-font.ttf";
  std::ofstream(notFont) << "this is not a font file at all, just some text long enough to be read";
  Font font;
  std::string error;
  EXPECT_FALSE(font.Load({notFont}, error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(font.Load({"/nonexistent/a.ttf", "/nonexistent/b.ttf"}, error));
  EXPECT_NE(error.find("/nonexistent/b.ttf"), std::string::npos) << error;
  // A font that failed to load lays out nothing and measures nothing.
  std::vector<GlyphQuad> quads;
  font.Layout("abc", 32, 0, 0, quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(font.Measure("abc", 32), 0.0f);
}

}  // namespace
