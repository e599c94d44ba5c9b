// The interface's drawing: labels placed and shrunk to fit, rounded shapes that leave their corners clear,
// icons that stay in their square, pressed buttons that sink, outlines behind the glyphs, and sprite names
// checked at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/SceneLoader.h"
#include "platform/render/Font.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/ImageShape.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Each test gets its own freshly loaded font, because gtest builds a new fixture per test. A
// failed ASSERT in SetUp keeps the test body from running, so no test measures or draws with an
// unloaded font.
struct Painter : ::testing::Test {
  Font font;
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(font.Load(Font::UiFontFiles(), error)) << error;
  }
};

// Whether some triangle drawn at least half opaque covers `p`.
bool Covered(const std::vector<UiVertex>& v, Vec2 p) {
  // Twice the signed area of triangle a, b, c: positive when c lies to the left of the line from a
  // to b. With a (0,0), b (2,0), c (0,1) it gives 2 * 1 - 0 * 0 = 2.
  auto side = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  // Vertices come as plain triples, without an index list. Writing the bound as i + 2 < size keeps
  // an empty list from wrapping below zero.
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    // One faint corner is enough to skip the triangle, so a soft rim that fades out to nothing
    // does not count as cover.
    if (v[i].a < 0.5f || v[i + 1].a < 0.5f || v[i + 2].a < 0.5f) continue;
    const Vec2 a(v[i].x, v[i].y), b(v[i + 1].x, v[i + 1].y), c(v[i + 2].x, v[i + 2].y);
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    // Both signs are accepted because the triangles may wind either way; a zero means the point
    // lies on an edge, which counts as covered.
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

TEST_F(Painter, LabelsAreAlignedAndShrinkToFitTheirRectangle) {
  const float natural = font.Measure("LEVEL COMPLETE!", 40.0f);
  struct Case {
    const char* what;
    ScreenRect rect;
    TextAlign align;
  };
  // The rectangles derive from the measured width, so the cases hold for whatever font was found:
  // 100 units to spare, half the width needed, or enough width but only 20 units of height for
  // 40-unit text.
  const Case cases[] = {{"roomy, centred", {100, 200, natural + 100, 80}, TextAlign::Center},
                        {"roomy, left", {100, 200, natural + 100, 80}, TextAlign::Left},
                        {"roomy, right", {100, 200, natural + 100, 80}, TextAlign::Right},
                        {"too narrow", {100, 200, natural * 0.5f, 80}, TextAlign::Center},
                        {"too low", {100, 200, natural + 100, 20}, TextAlign::Left}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextPlacement p = UiPainter::Place(font, "LEVEL COMPLETE!", 40.0f, c.rect, c.align);
    EXPECT_GE(p.box.x, c.rect.x - 0.01f);
    EXPECT_LE(p.box.x + p.box.w, c.rect.x + c.rect.w + 0.01f);
    EXPECT_GE(p.box.y, c.rect.y - 0.01f);
    EXPECT_LE(p.box.y + p.box.h, c.rect.y + c.rect.h + 0.01f);
    EXPECT_NEAR(p.box.y + 0.5f * p.box.h, c.rect.y + 0.5f * c.rect.h, 0.01f) << "centred vertically";
    // Worked out from the font's own metrics instead of being listed per case. Either dimension
    // falling short is enough to demand a smaller size.
    const bool fits = c.rect.w >= natural && c.rect.h >= font.Ascent(40.0f) + font.Descent(40.0f);
    if (fits) {
      EXPECT_FLOAT_EQ(p.size, 40.0f);
      EXPECT_NEAR(p.box.w, natural, 0.01f);
    } else {
      EXPECT_LT(p.size, 40.0f);
    }
    // The alignment checks run for shrunk labels too: the low case must still start at the left
    // edge, and the narrow one must still be centred.
    if (c.align == TextAlign::Left) {
      EXPECT_NEAR(p.box.x, c.rect.x, 0.01f);
    }
    if (c.align == TextAlign::Right) {
      EXPECT_NEAR(p.box.x + p.box.w, c.rect.x + c.rect.w, 0.01f);
    }
    if (c.align == TextAlign::Center) {
      EXPECT_NEAR(p.box.x + 0.5f * p.box.w, c.rect.x + 0.5f * c.rect.w, 0.01f);
    }
  }
}

TEST_F(Painter, RoundedShapesLeaveTheirCornersClearAndFillTheirMiddle) {
  UiPainter painter(font);
  const ScreenRect r{10, 20, 200, 80};
  for (ImageShape shape : {ImageShape::Round, ImageShape::Pill, ImageShape::Circle, ImageShape::Rect}) {
    SCOPED_TRACE(static_cast<int>(shape));
    std::vector<UiVertex> v;
    painter.Shape(shape, r, Color{1, 0, 0, 1}, v);
    EXPECT_TRUE(Covered(v, Vec2(r.x + 0.5f * r.w, r.y + 0.5f * r.h)));
    const bool square = shape == ImageShape::Rect;
    // The probe points (11, 21) and (209, 99) lie one unit inside the rectangle's corners, so only
    // the plain rectangle may cover them. Y grows upwards here, which makes the smaller y the
    // bottom.
    EXPECT_EQ(Covered(v, Vec2(r.x + 1, r.y + 1)), square) << "the bottom-left corner";
    EXPECT_EQ(Covered(v, Vec2(r.x + r.w - 1, r.y + r.h - 1)), square) << "the top-right corner";
    for (const UiVertex& p : v) {
      // A shape may spill one unit past its rectangle for a soft edge; the extra 0.01 absorbs
      // rounding.
      EXPECT_GE(p.x, r.x - 1.01f);
      EXPECT_LE(p.x, r.x + r.w + 1.01f);
      EXPECT_GE(p.y, r.y - 1.01f);
      EXPECT_LE(p.y, r.y + r.h + 1.01f);
    }
  }
}

TEST_F(Painter, EveryIconDrawsInsideTheSquareOfItsRectangle) {
  UiPainter painter(font);
  const ScreenRect r{0, 0, 300, 100};  // the square is x 100..200
  for (const std::string& name : ImageShapeNames()) {
    const ImageShape shape = ImageShapeOf(name);
    if (!IsIcon(shape)) continue;
    SCOPED_TRACE(name);
    std::vector<UiVertex> v;
    painter.Shape(shape, r, Color{1, 1, 1, 1}, v);
    // Without this, an icon that drew nothing would pass the bounds checks below, as the loop
    // would have no vertices to test.
    ASSERT_GE(v.size(), 3u);
    int opaque = 0;
    for (const UiVertex& p : v) {
      // The square is as wide as the rectangle is high and centred: (300 - 100) / 2 = 100 units
      // remain on either side. The limits add one unit around it.
      EXPECT_GE(p.x, 99.0f);
      EXPECT_LE(p.x, 201.0f);
      EXPECT_GE(p.y, -1.0f);
      EXPECT_LE(p.y, 101.0f);
      opaque += p.a > 0.5f;
    }
    EXPECT_GT(opaque, 0);
  }
}

TEST_F(Painter, APressedButtonSinksOntoItsShadow) {
  UiPainter painter(font);
  const ScreenRect r{50, 100, 200, 60};
  const Color green{0.15f, 0.68f, 0.38f, 1};
  std::vector<UiVertex> up, down;
  // The return value is how far the face has sunk, which the caller needs to move the label along
  // with it; a raised button reports exactly zero.
  EXPECT_EQ(painter.ButtonFace(ImageShape::Round, r, green, false, true, up), 0.0f);
  const float sink = painter.ButtonFace(ImageShape::Round, r, green, true, true, down);
  EXPECT_GT(sink, 1.0f);
  // The highest vertex belongs to the face, as the shadow lies lower, so comparing the tops
  // measures the face's movement alone.
  auto top = [](const std::vector<UiVertex>& v) {
    float y = -1e9f;
    for (const UiVertex& p : v) y = std::max(y, p.y);
    return y;
  };
  EXPECT_NEAR(top(down), top(up) - sink, 0.01f);
  // The face shades around the designer's colour: at mid-height it is within a few steps of it.
  const Vec2 middle(r.x + 0.5f * r.w, r.y + 0.5f * r.h);
  EXPECT_TRUE(Covered(up, middle));
  for (const UiVertex& p : up)
    if (std::abs(p.y - middle.y) < 1.0f && p.a > 0.99f) {
      EXPECT_NEAR(p.g, green.g, 0.05f);
    }
}

TEST_F(Painter, WhileAButtonIsHeldItsFaceAndLabelSinkAndItsShadowStays) {
  Runtime rt;
  test::FrameDriver frames{rt};
  Screen::SetSize(540, 960);
  SceneObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& play = rt.CreateObject("Play", &canvas.transform());
  play.transform().rect.sizeDelta = Vec2(300, 100);
  play.AddComponent<Image>().sprite = "round";
  play.AddComponent<Button>();
  SceneObject& label = rt.CreateObject("Label", &play.transform());
  label.transform().rect.anchorMin = Vec2(0, 0);
  label.transform().rect.anchorMax = Vec2(1, 1);
  label.AddComponent<Text>().text = "PLAY";
  UiPainter painter(font);
  std::vector<UiVertex> up, held;
  painter.PaintCanvases(rt, up);
  // The middle of the 540 by 960 screen, which the button covers. A frame has to run afterwards so
  // that the press reaches the button before the second painting.
  frames.PointerDown(270, 480);
  frames.Run(1);
  painter.PaintCanvases(rt, held);
  frames.PointerUp();
  frames.Run(1);
  // The vertices are compared index by index below, so both paintings must emit the same number in
  // the same order. The check for emptiness must also come before back() is called.
  ASSERT_EQ(up.size(), held.size());
  ASSERT_FALSE(up.empty());
  // The label is painted last, so the final vertex is one of its glyphs, and its drop serves as
  // the reference for all the others.
  const float sink = up.back().y - held.back().y;
  EXPECT_GT(sink, 1.0f) << "the label's last glyph moved down";
  int still = 0, sunk = 0;
  // Each vertex must either stay put or drop by exactly the label's distance. Anything in between
  // would mean that the face and its label had come apart.
  for (size_t i = 0; i < up.size(); ++i) {
    const float dy = up[i].y - held[i].y;
    if (std::abs(dy) < 1e-3f)
      ++still;
    else if (std::abs(dy - sink) < 1e-3f)
      ++sunk;
    else
      ADD_FAILURE() << "vertex " << i << " moved by " << dy;
  }
  EXPECT_GT(still, 0) << "the shadow stays";
  EXPECT_GT(sunk, still) << "the face and the label sink together";
}

TEST_F(Painter, AToggleShowsItsStateAsASwitchBesideItsLabel) {
  Runtime rt;
  SceneObject& row = rt.CreateObject("Sound");
  const ScreenRect r{20, 40, 400, 60};
  // Despite its name, this is the rectangle of the whole switch; the moving knob is a square-sized
  // part at one of its ends.
  const ScreenRect knob = UiPainter::SwitchRect(r);
  EXPECT_GT(knob.x, r.x + 0.5f * r.w) << "at the right end";
  EXPECT_LE(knob.x + knob.w, r.x + r.w);
  // Has to be checked before the Toggle is added, since its presence on the object is what narrows
  // the label.
  EXPECT_EQ(UiPainter::LabelRect(row, r).w, r.w) << "no toggle, no switch";
  Toggle& toggle = row.AddComponent<Toggle>();
  const ScreenRect label = UiPainter::LabelRect(row, r);
  EXPECT_LT(label.x + label.w, knob.x) << "the label keeps clear of the switch";
  UiPainter painter(font);
  for (bool on : {false, true}) {
    toggle.SetIsOn(on);
    std::vector<UiVertex> v;
    painter.Switch(knob, toggle.isOn(), false, v);
    // The knob is white; it sits at the end the switch is set to.
    const Vec2 leftEnd(knob.x + 0.5f * knob.h, knob.y + 0.5f * knob.h),
        rightEnd(knob.x + knob.w - 0.5f * knob.h, leftEnd.y);
    // Keeping only white vertices leaves the track out, which would otherwise cover both ends in
    // either state.
    std::vector<UiVertex> white;
    for (const UiVertex& p : v)
      if (p.r > 0.99f && p.g > 0.99f && p.b > 0.99f) white.push_back(p);
    // The filter works per vertex. A triangle with mixed colours would leave a partial triple and
    // shift the grouping that Covered relies on.
    ASSERT_EQ(white.size() % 3, 0u);
    EXPECT_EQ(Covered(white, rightEnd), on);
    EXPECT_EQ(Covered(white, leftEnd), !on);
  }
}

TEST_F(Painter, TheOutlineIsDrawnBehindTheGlyphsAndCanBeSwitchedOff) {
  UiPainter painter(font);
  const ScreenRect r{0, 0, 400, 80};
  const Color white{1, 1, 1, 1}, edge{0, 0, 0.2f, 0.7f};
  std::vector<UiVertex> bare, outlined;
  painter.Label("GO", 40.0f, r, TextAlign::Center, white, Color{0, 0, 0, 0}, bare);
  painter.Label("GO", 40.0f, r, TextAlign::Center, white, edge, outlined);
  // Two glyphs of two triangles each, 12 vertices: an outline colour with zero alpha adds no
  // geometry at all.
  ASSERT_EQ(bare.size(), 2u * 6u);
  ASSERT_GT(outlined.size(), bare.size());
  // Overlays pick theirs: the dark edge behind light text, none behind dark text.
  EXPECT_EQ(UiPainter::OutlineFor(white), kTextOutline);
  EXPECT_EQ(UiPainter::OutlineFor(Color{0.1f, 0.1f, 0.1f, 1}).a, 0.0f);
  // The glyphs come last, on top, in their own colour; everything before them is the outline or shadow.
  for (size_t i = 0; i < outlined.size(); ++i) {
    // The last 12 vertices are the glyphs. Red tells the layers apart, being 1 in the white text
    // and 0 in the edge colour.
    const bool glyph = i >= outlined.size() - bare.size();
    EXPECT_EQ(outlined[i].r, glyph ? 1.0f : 0.0f) << i;
    if (!glyph) {
      EXPECT_LE(outlined[i].a, edge.a + 1e-6f) << i;
    }
  }
}

TEST(ImageShapes, EveryNameIsKnownAndAnUnknownSpriteWarnsAtLoad) {
  for (const std::string& name : ImageShapeNames()) EXPECT_NE(ImageShapeOf(name), ImageShape::Unknown) << name;
  EXPECT_EQ(ImageShapeOf(""), ImageShape::Rect);
  EXPECT_EQ(ImageShapeOf("Play"), ImageShape::Unknown) << "names are exact";
  Runtime rt;
  const auto loaded = SceneLoader::LoadSceneJson(
      Json::parse(
          R"({ "objects": [ { "name": "Badge", "components": [ { "type": "Image", "sprite": "trophy" } ] } ] })"),
      "inline", ".");
  // An unknown sprite is only a warning, so the scene still loads. The count is asserted next
  // because the lines after it index the first warning.
  ASSERT_TRUE(loaded.ok) << loaded.Message();
  ASSERT_EQ(loaded.warnings.size(), 1u);
  // The warning has to name both the object and the sprite, so that a designer can find the entry
  // in the scene.
  EXPECT_NE(loaded.warnings[0].find("Badge"), std::string::npos) << loaded.warnings[0];
  EXPECT_NE(loaded.warnings[0].find("'trophy'"), std::string::npos) << loaded.warnings[0];
}

}  // namespace
