/*
 * Turns the UI canvases into one list of coloured, textured triangles and makes no GL calls
 * itself. PaintCanvases walks the objects parent first and passes each image, switch and text to
 * the shape and label methods, which append their vertices to `out`. List order is painting order,
 * so whatever is added later lies on top. Solid shapes take their texture coordinate from the
 * font's WhiteUv, which lets them share the list with glyphs. Coordinates are screen pixels with y
 * up, and curved or slanted edges are smoothed by a thin strip that fades to clear.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/scene/Runtime.h"

namespace eng {

namespace {

constexpr float kFeather = 1.0f;  // pixels of fade outside every edge

Color Scaled(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of its way to 1: 0.5 with k = 0.18 becomes 0.59. Alpha is
// kept.
Color Lightened(const Color& c, float k) {
  return Color{c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}
// Keeps 30% of each channel's distance from the grey of equal brightness, and 80% of the alpha.
// Pure red has grey 0.3 and becomes (0.51, 0.21, 0.21).
Color Greyed(const Color& c) {
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return Color{grey + (c.r - grey) * 0.3f, grey + (c.g - grey) * 0.3f, grey + (c.b - grey) * 0.3f, c.a * 0.8f};
}

// A quarter turn clockwise: (1, 0) gives (0, -1). Along a counter-clockwise outline this points
// outward.
Vec2 Perpendicular(Vec2 v) { return Vec2(v.y, -v.x); }
Vec2 Unit(Vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  // Coinciding points give a zero vector here instead of a division by zero, and Fan and Band rely
  // on that.
  return len > 1e-6f ? v / len : Vec2(0.0f);
}

// Positive when the points run counter-clockwise with y up, negative when clockwise; Fan reads the
// winding from the sign.
float SignedArea(const std::vector<Vec2>& p) {
  float area = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return 0.5f * area;
}

// Segments for a curve of `radius` pixels over `degrees`: smooth at any size, few when small.
int SegmentsFor(float radius, float degrees) {
  // A radius of 20 gives 16 segments for a full circle and 4 for a quarter. The count stops
  // growing at 48, from a radius of 60 on.
  const int full = std::clamp(static_cast<int>(radius * 0.8f), 12, 48);
  return std::max(2, static_cast<int>(std::ceil(full * std::abs(degrees) / 360.0f)));
}

// The largest square inside `r`, centred in it.
ScreenRect CentredSquare(const ScreenRect& r) {
  const float side = std::min(r.w, r.h);
  return ScreenRect{r.x + 0.5f * (r.w - side), r.y + 0.5f * (r.h - side), side, side};
}

// The corner radius of a rounded shape of `r`.
float CornerRadius(ImageShape shape, const ScreenRect& r, float unit) {
  // A Round box 200 pixels on its shorter side would get a radius of 50, but at unit 1 the cap
  // holds it to 24, so large panels keep modest corners.
  const float shorter = std::min(r.w, r.h);
  if (shape == ImageShape::Pill || shape == ImageShape::Circle) return 0.5f * shorter;
  if (shape == ImageShape::Round) return std::min(0.25f * shorter, 24.0f * unit);
  return 0.0f;
}

// The shapes that can be drawn as a raised face. An icon on a button is not one of them, so
// PaintCanvases draws it flat through Shape.
bool IsButtonShape(ImageShape s) {
  return s == ImageShape::Rect || s == ImageShape::Round || s == ImageShape::Pill || s == ImageShape::Circle;
}

}  // namespace

// Blends from `bottom` at y0 to `top` at y1 and holds the end colours beyond them. Without a
// height range it takes the even mix, which also avoids dividing by zero; with two equal colours
// the heights do not matter.
Color UiPainter::Shade::At(float y) const {
  const float t = y1 > y0 ? std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.5f;
  return Color{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t, bottom.b + (top.b - bottom.b) * t,
               bottom.a + (top.a - bottom.a) * t};
}

// Shrinks the text until it fits the rectangle both ways, but never enlarges it. Text 300 wide and
// 50 high in a 200 by 40 rectangle has ratios 0.67 and 0.8, and the smaller one wins. A side of
// zero or less sets no limit.
TextPlacement UiPainter::Place(const Font& font, const std::string& text, float size, const ScreenRect& rect,
                               TextAlign align) {
  TextPlacement p;
  const float width = font.Measure(text, size);
  const float height = font.Ascent(size) + font.Descent(size);
  float k = 1.0f;
  if (rect.w > 0.0f && width > rect.w) k = std::min(k, rect.w / width);
  if (rect.h > 0.0f && height > rect.h) k = std::min(k, rect.h / height);
  p.size = size * k;
  const float w = width * k, ascent = font.Ascent(p.size), descent = font.Descent(p.size);
  p.penX = rect.x;
  if (align == TextAlign::Center)
    p.penX = rect.x + (rect.w - w) * 0.5f;
  else if (align == TextAlign::Right)
    p.penX = rect.x + rect.w - w;
  // Centres the span from ascent to descent, not the letters actually used, so labels of equal
  // size share a baseline. With height 60, ascent 30 and descent 10 the baseline is 40 below the
  // top.
  const float baselineFromTop = (rect.h - (ascent + descent)) * 0.5f + ascent;
  p.baselineY = rect.y + rect.h - baselineFromTop;
  p.box = ScreenRect{p.penX, p.baselineY - descent, w, ascent + descent};
  return p;
}

// Each corner is coloured by its own height and the GPU blends between them, which is how a Shade
// becomes a gradient.
void UiPainter::Triangle(Vec2 a, Vec2 b, Vec2 c, const Shade& s, std::vector<UiVertex>& out) const {
  const Vec2 uv = _font.WhiteUv();
  for (Vec2 p : {a, b, c}) {
    const Color k = s.At(p.y);
    out.push_back(UiVertex{p.x, p.y, uv.x, uv.y, k.r, k.g, k.b, k.a});
  }
}

// Fills the outline with triangles from `centre`, so every edge must be visible from that point; a
// star works, though it is not convex. Fewer than three points draw nothing.
void UiPainter::Fan(const std::vector<Vec2>& outline, Vec2 centre, const Shade& s, std::vector<UiVertex>& out) const {
  const size_t n = outline.size();
  if (n < 3) return;
  // Lets callers list the points in either direction: the sign turns the normals below outward.
  const float outward = SignedArea(outline) >= 0.0f ? 1.0f : -1.0f;
  const Vec2 uv = _font.WhiteUv();
  std::vector<Vec2> rim(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = outline[(i + n - 1) % n], here = outline[i], next = outline[(i + 1) % n];
    // The rim point lies along the bisector of the two edge normals. Where points coincide, as at
    // the ends of a pill, one normal is zero and the other decides alone.
    const Vec2 normal = Unit(Unit(Perpendicular(here - prev)) + Unit(Perpendicular(next - here)));
    rim[i] = here + normal * (kFeather * outward);
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    Triangle(centre, outline[i], outline[j], s, out);
    // The fade: full colour on the outline, clear on the rim.
    const Color ci = s.At(outline[i].y), cj = s.At(outline[j].y);
    const UiVertex a{outline[i].x, outline[i].y, uv.x, uv.y, ci.r, ci.g, ci.b, ci.a};
    const UiVertex b{outline[j].x, outline[j].y, uv.x, uv.y, cj.r, cj.g, cj.b, cj.a};
    // The rim keeps the outline's colour and loses only alpha, so the fade does not shift towards
    // another colour.
    const UiVertex c{rim[j].x, rim[j].y, uv.x, uv.y, cj.r, cj.g, cj.b, 0.0f};
    const UiVertex d{rim[i].x, rim[i].y, uv.x, uv.y, ci.r, ci.g, ci.b, 0.0f};
    for (const UiVertex& v : {a, b, c, a, c, d}) out.push_back(v);
  }
}

// Fills the strip between two lines of points paired by index; surplus points of the longer one
// are ignored. Only the long sides get a fade, so the two ends stay hard.
void UiPainter::Band(const std::vector<Vec2>& a, const std::vector<Vec2>& b, const Shade& s,
                     std::vector<UiVertex>& out) const {
  const size_t n = std::min(a.size(), b.size());
  const Vec2 uv = _font.WhiteUv();
  auto faded = [&](Vec2 p, float alpha) {
    const Color k = s.At(p.y);
    return UiVertex{p.x, p.y, uv.x, uv.y, k.r, k.g, k.b, k.a * alpha};
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    Triangle(a[i], a[i + 1], b[i + 1], s, out);
    Triangle(a[i], b[i + 1], b[i], s, out);
    // Each long side fades out away from the other.
    for (const auto* side : {&a, &b}) {
      const auto& other = side == &a ? b : a;
      const Vec2 p0 = (*side)[i], p1 = (*side)[i + 1];
      const Vec2 q0 = p0 + Unit(p0 - other[i]) * kFeather, q1 = p1 + Unit(p1 - other[i + 1]) * kFeather;
      for (const UiVertex& v : {faded(p0, 1), faded(p1, 1), faded(q1, 0), faded(p0, 1), faded(q1, 0), faded(q0, 0)})
        out.push_back(v);
    }
  }
}

// The ends are cut square exactly at `from` and `to`. If those coincide the width collapses as
// well and nothing shows.
void UiPainter::Line(Vec2 from, Vec2 to, float width, const Shade& s, std::vector<UiVertex>& out) const {
  const Vec2 side = Unit(Perpendicular(to - from)) * (0.5f * width);
  Band({from + side, to + side}, {from - side, to - side}, s, out);
}

// `radius` runs along the middle of the stroke: 30 with a width of 10 covers 25 to 35. Angles go
// counter-clockwise from the right, and a full circle closes by repeating its first point.
void UiPainter::Arc(Vec2 centre, float radius, float width, float fromDeg, float toDeg, const Shade& s,
                    std::vector<UiVertex>& out) const {
  const int segments = SegmentsFor(radius, toDeg - fromDeg);
  std::vector<Vec2> outer, inner;
  for (int i = 0; i <= segments; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(segments)) * kDeg2Rad;
    const Vec2 dir(std::cos(a), std::sin(a));
    outer.push_back(centre + dir * (radius + 0.5f * width));
    // A stroke wider than twice the radius would put the inner side across the centre, so it stops
    // there.
    inner.push_back(centre + dir * std::max(0.0f, radius - 0.5f * width));
  }
  Band(outer, inner, s, out);
}

void UiPainter::RoundedBox(const ScreenRect& r, float radius, const Shade& s, std::vector<UiVertex>& out) const {
  if (r.w <= 0.0f || r.h <= 0.0f) return;
  // Half the shorter side is the most that fits; at that limit the box becomes a pill, or a circle
  // when it is square.
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.w, r.h));
  // Under one pixel of radius each corner is a single point, and the outline has just four.
  const int segments = radius >= 1.0f ? SegmentsFor(radius, 90.0f) : 0;
  // Arc centres, counter-clockwise from the bottom right, to match start angles of -90, 0, 90 and
  // 180 degrees.
  const Vec2 corners[4] = {Vec2(r.x + r.w - radius, r.y + radius), Vec2(r.x + r.w - radius, r.y + r.h - radius),
                           Vec2(r.x + radius, r.y + r.h - radius), Vec2(r.x + radius, r.y + radius)};
  std::vector<Vec2> outline;
  for (int c = 0; c < 4; ++c) {
    const float start = -90.0f + 90.0f * static_cast<float>(c);
    for (int i = 0; i <= segments; ++i) {
      const float a = (start + 90.0f * static_cast<float>(i) / static_cast<float>(std::max(1, segments))) * kDeg2Rad;
      outline.push_back(corners[c] + Vec2(std::cos(a), std::sin(a)) * radius);
      if (segments == 0) break;
    }
  }
  Fan(outline, Vec2(r.x + 0.5f * r.w, r.y + 0.5f * r.h), s, out);
}

// Adds no fade, so rectangles laid side by side meet without a blended overlap at the seam.
void UiPainter::Solid(const ScreenRect& r, const Color& c, std::vector<UiVertex>& out) {
  if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return;
  const Shade s{c, c};
  Triangle(Vec2(r.x, r.y), Vec2(r.x + r.w, r.y), Vec2(r.x + r.w, r.y + r.h), s, out);
  Triangle(Vec2(r.x, r.y), Vec2(r.x + r.w, r.y + r.h), Vec2(r.x, r.y + r.h), s, out);
}

// Draws an image without button looks. Shapes not listed here go to Icon, in a centred square so
// that a stretched rectangle does not distort them.
void UiPainter::Shape(ImageShape shape, const ScreenRect& r, const Color& c, std::vector<UiVertex>& out, float unit) {
  if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return;
  const Shade flat{c, c};
  const float shorter = std::min(r.w, r.h);
  switch (shape) {
    case ImageShape::Round:
    case ImageShape::Pill:
      RoundedBox(r, CornerRadius(shape, r, unit), flat, out);
      return;
    case ImageShape::Circle:
      RoundedBox(CentredSquare(r), 0.5f * shorter, flat, out);
      return;
    case ImageShape::Rect:
    case ImageShape::Unknown:
      Solid(r, c, out);
      return;
    default:
      Icon(shape, CentredSquare(r), c, out);
  }
}

// Draws a drop shadow and the shaded face over it. Returns how many pixels the face has sunk, so
// the caller can lower the label and children by the same amount.
float UiPainter::ButtonFace(ImageShape shape, const ScreenRect& r, const Color& c, bool held, bool interactable,
                            std::vector<UiVertex>& out, float unit) {
  if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return 0.0f;
  const float radius = CornerRadius(shape, r, unit);
  ScreenRect face = shape == ImageShape::Circle ? CentredSquare(r) : r;
  // A face 100 pixels high has a drop of 7. Held, it sinks 4.9 towards the shadow, which stays
  // put, so 2.1 pixels still show beneath.
  const float drop = std::max(2.0f, 0.07f * face.h);
  const Color shadow{0.0f, 0.0f, 0.0f, 0.35f * c.a};
  RoundedBox(ScreenRect{face.x, face.y - drop, face.w, face.h}, radius, Shade{shadow, shadow}, out);
  Color base = interactable ? c : Greyed(c);
  const float sink = held ? 0.7f * drop : 0.0f;
  if (held) base = Scaled(base, 0.82f);
  face.y -= sink;
  // Lighter at the top, darker at the bottom, the designer's colour across the middle.
  const Shade shade{Lightened(base, 0.18f), Scaled(base, 0.84f), face.y, face.y + face.h};
  RoundedBox(face, radius, shade, out);
  return sink;
}

// Places the switch at the right end, vertically centred. In a 200 by 50 row its height is min(31,
// 50) = 31, its width 55.8 and its right margin 9.3. The width limit keeps it small in narrow
// rows.
ScreenRect UiPainter::SwitchRect(const ScreenRect& r) {
  const float h = std::min(0.62f * r.h, 0.25f * r.w);
  const float w = 1.8f * h;
  return ScreenRect{r.x + r.w - w - 0.3f * h, r.y + 0.5f * (r.h - h), w, h};
}

// Where an enabled Toggle is present, the text must end before the switch. This uses the same
// SwitchRect as the painting, so the two agree: a 200 by 50 row leaves 125.6 pixels for the label.
ScreenRect UiPainter::LabelRect(const SceneObject& o, const ScreenRect& r) {
  const Toggle* toggle = o.GetComponent<Toggle>();
  if (!toggle || !toggle->enabled()) return r;
  const ScreenRect knob = SwitchRect(r);
  return ScreenRect{r.x, r.y, std::max(0.0f, knob.x - 0.3f * knob.h - r.x), r.h};
}

void UiPainter::Switch(const ScreenRect& r, bool on, bool held, std::vector<UiVertex>& out) {
  if (r.w <= 0.0f || r.h <= 0.0f) return;
  const Color track = on ? Color{0.15f, 0.68f, 0.38f, 1.0f} : Color{0.36f, 0.39f, 0.44f, 1.0f};
  RoundedBox(r, 0.5f * r.h, Shade{Scaled(track, 0.85f), Lightened(track, 0.1f), r.y, r.y + r.h}, out);
  // The knob takes 0.8 of the height with 0.1 around it: in a track 30 high it is 24 wide and sits
  // 3 from the edge.
  const float d = 0.8f * r.h, inset = 0.1f * r.h;
  const float x = on ? r.x + r.w - inset - d : r.x + inset;
  const Color knob = held ? Color{0.82f, 0.84f, 0.88f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f};
  RoundedBox(ScreenRect{x, r.y + inset, d, d}, 0.5f * d, Shade{knob, knob}, out);
}

// Light text gets the standard outline; text with a brightness below 0.5 gets a fully clear one,
// which Label skips.
Color UiPainter::OutlineFor(const Color& c) {
  const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return luma < 0.5f ? Color{0.0f, 0.0f, 0.0f, 0.0f} : kTextOutline;
}

// The glyphs are laid out once and the same quads are added up to six times: shadow, four edge
// copies, then the text itself, which must come last to stay on top.
void UiPainter::Label(const std::string& text, float size, const ScreenRect& r, TextAlign align, const Color& c,
                      const Color& outline, std::vector<UiVertex>& out) {
  if (text.empty() || size <= 0.0f || c.a <= 0.0f) return;
  const TextPlacement p = Place(_font, text, size, r, align);
  std::vector<GlyphQuad> quads;
  _font.Layout(text, p.size, p.penX, 0.0f, quads);
  // Glyph quads come with y down from the baseline; flip into the y-up screen.
  auto glyphs = [&](float dx, float dy, const Color& k) {
    for (const GlyphQuad& g : quads) {
      // The lower edge comes from g.y1: a glyph from -20 to 4 on a baseline at 100 spans 96 to
      // 120. Its texture rows swap with it, or letters would stand on their heads.
      const float x0 = g.x0 + dx, x1 = g.x1 + dx, y0 = p.baselineY - g.y1 + dy, y1 = p.baselineY - g.y0 + dy;
      const UiVertex a{x0, y0, g.s0, g.t1, k.r, k.g, k.b, k.a}, b{x1, y0, g.s1, g.t1, k.r, k.g, k.b, k.a};
      const UiVertex d{x0, y1, g.s0, g.t0, k.r, k.g, k.b, k.a}, e{x1, y1, g.s1, g.t0, k.r, k.g, k.b, k.a};
      for (const UiVertex& v : {a, b, e, a, e, d}) out.push_back(v);
    }
  };
  if (outline.a > 0.0f) {
    // The edge grows with the fitted size: 2.2 pixels at size 40, and never under 1, which applies
    // below about size 18.
    const float t = std::max(1.0f, 0.055f * p.size);
    // Multiplied by the text's alpha, so the shadow fades along with the text.
    const Color shadow{outline.r, outline.g, outline.b, outline.a * 0.6f * c.a};
    glyphs(0.6f * t, -1.8f * t, shadow);
    const Color edge{outline.r, outline.g, outline.b, outline.a * c.a};
    // Four diagonal copies make the edge: round enough at these sizes, at half the cost of eight.
    constexpr float kReach = 0.85f;
    const float dirs[4][2] = {{kReach, kReach}, {-kReach, kReach}, {kReach, -kReach}, {-kReach, -kReach}};
    for (const auto& d : dirs) glyphs(d[0] * t, d[1] * t, edge);
  }
  glyphs(0.0f, 0.0f, c);
}

// Icons are drawn in a unit square with its origin at the bottom left, which P scales to pixels.
// Stroke widths and radii are given as fractions of the side too. A shape without a case draws
// nothing.
void UiPainter::Icon(ImageShape shape, const ScreenRect& sq, const Color& c, std::vector<UiVertex>& out) const {
  const float s = sq.w;
  auto P = [&](float u, float v) { return Vec2(sq.x + u * s, sq.y + v * s); };
  const Shade flat{c, c};
  // The fan's centre is the average of the points, which suits the convex outlines passed here.
  auto fan = [&](std::initializer_list<Vec2> points) {
    const std::vector<Vec2> outline(points);
    Vec2 centre(0.0f);
    for (Vec2 p : outline) centre += p;
    Fan(outline, centre / static_cast<float>(outline.size()), flat, out);
  };
  auto box = [&](float u0, float v0, float u1, float v1, float round, const Shade& shade) {
    RoundedBox(ScreenRect{sq.x + u0 * s, sq.y + v0 * s, (u1 - u0) * s, (v1 - v0) * s}, round * s, shade, out);
  };
  auto disc = [&](float u, float v, float radius) {
    box(u - radius, v - radius, u + radius, v + radius, radius, flat);
  };
  auto speaker = [&] {
    box(0.1f, 0.36f, 0.3f, 0.64f, 0.03f, flat);
    fan({P(0.28f, 0.36f), P(0.54f, 0.14f), P(0.54f, 0.86f), P(0.28f, 0.64f)});
  };
  switch (shape) {
    case ImageShape::Play:
      fan({P(0.26f, 0.14f), P(0.86f, 0.5f), P(0.26f, 0.86f)});
      break;
    case ImageShape::Pause:
      box(0.2f, 0.14f, 0.42f, 0.86f, 0.05f, flat);
      box(0.58f, 0.14f, 0.8f, 0.86f, 0.05f, flat);
      break;
    case ImageShape::Next:
      fan({P(0.14f, 0.16f), P(0.64f, 0.5f), P(0.14f, 0.84f)});
      box(0.68f, 0.16f, 0.84f, 0.84f, 0.04f, flat);
      break;
    case ImageShape::Restart: {
      // A ring open at the top right, its arrow pointing into the gap.
      Arc(P(0.5f, 0.5f), 0.3f * s, 0.13f * s, 70.0f, 380.0f, flat, out);
      const float a = 70.0f * kDeg2Rad;
      const Vec2 at = P(0.5f, 0.5f) + Vec2(std::cos(a), std::sin(a)) * (0.3f * s);
      // `along` points clockwise at the 70 degree end. The ring runs on to 380, the same as 20, so
      // the tip has a gap of 50 degrees to enter.
      const Vec2 along(std::sin(a), -std::cos(a)), across(std::cos(a), std::sin(a));
      fan({at + across * (0.19f * s), at - across * (0.19f * s), at + along * (0.2f * s)});
      break;
    }
    case ImageShape::Home:
      fan({P(0.06f, 0.52f), P(0.94f, 0.52f), P(0.5f, 0.92f)});
      box(0.2f, 0.1f, 0.8f, 0.56f, 0.03f, flat);
      // The door is a darker box laid over the wall, so it must come after it.
      box(0.41f, 0.1f, 0.59f, 0.36f, 0.02f, Shade{Scaled(c, 0.55f), Scaled(c, 0.55f)});
      break;
    case ImageShape::Settings:
      Arc(P(0.5f, 0.5f), 0.25f * s, 0.16f * s, 0.0f, 360.0f, flat, out);
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 45.0f * kDeg2Rad;
        const Vec2 dir(std::cos(a), std::sin(a));
        // The teeth begin at 0.3, inside the ring's outer edge at 0.33, so no seam opens between
        // them.
        Line(P(0.5f, 0.5f) + dir * (0.3f * s), P(0.5f, 0.5f) + dir * (0.45f * s), 0.14f * s, flat, out);
      }
      break;
    case ImageShape::Sound:
      speaker();
      Arc(P(0.54f, 0.5f), 0.18f * s, 0.07f * s, -50.0f, 50.0f, flat, out);
      Arc(P(0.54f, 0.5f), 0.33f * s, 0.07f * s, -50.0f, 50.0f, flat, out);
      break;
    case ImageShape::SoundOff:
      speaker();
      Line(P(0.64f, 0.36f), P(0.9f, 0.64f), 0.08f * s, flat, out);
      Line(P(0.64f, 0.64f), P(0.9f, 0.36f), 0.08f * s, flat, out);
      break;
    case ImageShape::Music:
      disc(0.3f, 0.22f, 0.12f);
      disc(0.72f, 0.3f, 0.12f);
      Line(P(0.39f, 0.24f), P(0.39f, 0.82f), 0.07f * s, flat, out);
      Line(P(0.81f, 0.32f), P(0.81f, 0.9f), 0.07f * s, flat, out);
      fan({P(0.355f, 0.7f), P(0.845f, 0.78f), P(0.845f, 0.92f), P(0.355f, 0.84f)});
      break;
    case ImageShape::Close:
      Line(P(0.2f, 0.2f), P(0.8f, 0.8f), 0.16f * s, flat, out);
      Line(P(0.2f, 0.8f), P(0.8f, 0.2f), 0.16f * s, flat, out);
      break;
    case ImageShape::Target:
      Arc(P(0.5f, 0.5f), 0.3f * s, 0.09f * s, 0.0f, 360.0f, flat, out);
      Line(P(0.5f, 0.02f), P(0.5f, 0.3f), 0.09f * s, flat, out);
      Line(P(0.5f, 0.7f), P(0.5f, 0.98f), 0.09f * s, flat, out);
      Line(P(0.02f, 0.5f), P(0.3f, 0.5f), 0.09f * s, flat, out);
      Line(P(0.7f, 0.5f), P(0.98f, 0.5f), 0.09f * s, flat, out);
      disc(0.5f, 0.5f, 0.07f);
      break;
    case ImageShape::Agent:
      disc(0.5f, 0.76f, 0.16f);
      box(0.24f, 0.06f, 0.76f, 0.56f, 0.2f, flat);
      break;
    case ImageShape::Star: {
      std::vector<Vec2> points;
      for (int k = 0; k < 10; ++k) {
        // Starts straight up and alternates between tips at 0.48 and notches at 0.2, 36 degrees
        // apart.
        const float a = (90.0f + 36.0f * static_cast<float>(k)) * kDeg2Rad;
        const float radius = (k % 2 ? 0.2f : 0.48f) * s;
        points.push_back(P(0.5f, 0.47f) + Vec2(std::cos(a), std::sin(a)) * radius);
      }
      Fan(points, P(0.5f, 0.47f), flat, out);
      break;
    }
    default:
      break;
  }
}

void UiPainter::PaintCanvases(Runtime& runtime, std::vector<UiVertex>& out) {
  std::vector<Canvas*> canvases = runtime.FindObjectsOfType<Canvas>();
  // A higher sortOrder is painted later and so on top. The stable sort keeps canvases of equal
  // order in the sequence they were found.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  const Component* held = UiEvents::Held();
  struct Item {
    const Transform* t;
    float sink;  // pixels a pressed button above moves its content down
  };
  std::vector<Item> stack;
  for (Canvas* canvas : canvases) {
    stack.assign(1, Item{&canvas->transform(), 0.0f});
    while (!stack.empty()) {
      const Item item = stack.back();
      stack.pop_back();
      const SceneObject& o = item.t->gameObject();
      // The children are not pushed either, so an inactive object hides its whole subtree.
      if (!o.activeInHierarchy()) continue;
      ScreenRect r = UiLayout::RectOf(*item.t);
      // The layout knows nothing of pressed buttons, so the shift from the ancestors is applied
      // here.
      r.y -= item.sink;
      const float unit = UiLayout::ScaleOf(*item.t);
      float sink = item.sink;
      if (const Image* img = o.GetComponent<Image>(); img && img->enabled()) {
        const ImageShape shape = ImageShapeOf(img->sprite);
        // The left edge stays fixed and the right one moves, as in a progress bar: 0.25 of a 200
        // pixel image draws 50.
        const ScreenRect filled{r.x, r.y, r.w * img->fillAmount(), r.h};
        const Button* button = o.GetComponent<Button>();
        const Toggle* toggle = o.GetComponent<Toggle>();
        // An enabled Button takes precedence over a Toggle on the same object. The chosen control
        // is compared with the held one by address.
        const Component* control = button && button->enabled()   ? static_cast<const Component*>(button)
                                   : toggle && toggle->enabled() ? static_cast<const Component*>(toggle)
                                                                 : nullptr;
        if (control && IsButtonShape(shape)) {
          sink += ButtonFace(shape, filled, img->color, control == held, !button || button->interactable, out, unit);
        } else {
          Shape(shape, filled, img->color, out, unit);
        }
      }
      // Uses the whole rectangle, not the filled part, so the image's fill amount does not move
      // the switch.
      if (const Toggle* toggle = o.GetComponent<Toggle>(); toggle && toggle->enabled())
        Switch(SwitchRect(r), toggle->isOn(), toggle == held, out);
      if (const eng::Text* text = o.GetComponent<eng::Text>(); text && text->enabled()) {
        // Takes the rectangle afresh: `sink` already includes the ancestors' shift, which `r` has
        // had taken off, so starting from `r` would count it twice.
        ScreenRect tr = LabelRect(o, UiLayout::RectOf(*item.t));
        tr.y -= sink;
        Label(text->text, text->fontSize * unit, tr, text->alignment, text->color, text->outlineColor, out);
      }
      const auto& kids = item.t->children();
      // Pushed in reverse because the stack pops the last one first; the first child is then
      // painted first, with its subtree, and later siblings cover it.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(Item{*it, sink});
    }
  }
}

}  // namespace eng
