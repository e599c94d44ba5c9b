#pragma once
// The interface's look: turns the UI canvases into triangles for the renderer's single UI draw. Panels and
// buttons have rounded, anti-aliased edges; buttons stand on a shadow, shade from light to dark and sink
// when pressed; icons are drawn from code; labels shrink to fit their rectangle and carry an outline and a
// drop shadow. Pure CPU work, so layout tests can ask where a label's glyphs go without a GL context.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/ui/ImageShape.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

namespace eng {

class Font;
class Runtime;
class SceneObject;

struct UiVertex {
  float x, y, u, v;
  float r, g, b, a;
};

// Where a label's glyphs go: the size it is drawn at (shrunk to fit its rectangle) and the box the glyphs
// cover, in pixels with the origin bottom-left.
struct TextPlacement {
  float size = 0.0f;
  float penX = 0.0f;       // where the first glyph starts
  float baselineY = 0.0f;  // y of the baseline
  ScreenRect box;          // from the baseline's descent to its ascent, across the measured width
};

class UiPainter {
 public:
  explicit UiPainter(const Font& font) : _font(font) {}

  // Where `text` at `size` pixels goes in `rect`, aligned as asked and centred vertically; a text wider or
  // taller than the rectangle is drawn smaller so that it stays inside.
  static TextPlacement Place(const Font& font, const std::string& text, float size, const ScreenRect& rect,
                             TextAlign align);

  // A toggle shows its state as a switch at the right end of its rectangle; its label takes the rest.
  static ScreenRect SwitchRect(const ScreenRect& r);
  // The rectangle an object's label is laid out in: its own, less the switch of a toggle.
  static ScreenRect LabelRect(const SceneObject& o, const ScreenRect& r);

  // Appends the triangles of every active canvas, back to front.
  void PaintCanvases(Runtime& runtime, std::vector<UiVertex>& out);

  // The pieces, for the canvases and the frontends' overlays.
  void Solid(const ScreenRect& r, const Color& c, std::vector<UiVertex>& out);
  // `unit` is the canvas's pixels per reference unit: rounded corners are at most 24 units, so a large
  // panel keeps corners the size of a button's.
  void Shape(ImageShape shape, const ScreenRect& r, const Color& c, std::vector<UiVertex>& out, float unit = 1.0f);
  // A button's face: a shadow under it, a light-to-dark fill, pushed in while `held`. Returns how many
  // pixels the face sank, for its content to follow.
  float ButtonFace(ImageShape shape, const ScreenRect& r, const Color& c, bool held, bool interactable,
                   std::vector<UiVertex>& out, float unit = 1.0f);
  // A switch: a pill track, green when on, with a round knob at the end it is set to.
  void Switch(const ScreenRect& r, bool on, bool held, std::vector<UiVertex>& out);
  // The outline for text of colour `c` where the data gives none: the dark one behind light text, none
  // behind dark text (it would only blur it).
  static Color OutlineFor(const Color& c);
  // `outline` with alpha 0 draws the bare glyphs.
  void Label(const std::string& text, float size, const ScreenRect& r, TextAlign align, const Color& c,
             const Color& outline, std::vector<UiVertex>& out);

 private:
  struct Shade {
    Color top, bottom;
    float y0 = 0, y1 = 1;  // the colours run from bottom at y0 to top at y1
    Color At(float y) const;
  };
  void Triangle(Vec2 a, Vec2 b, Vec2 c, const Shade& s, std::vector<UiVertex>& out) const;
  // A polygon every point of which sees `centre` (convex, or a star): a fan, with a pixel-wide fade outside
  // its outline so the edge is smooth.
  void Fan(const std::vector<Vec2>& outline, Vec2 centre, const Shade& s, std::vector<UiVertex>& out) const;
  // A band between two polylines of equal length (a thick line or arc), faded on both long sides.
  void Band(const std::vector<Vec2>& a, const std::vector<Vec2>& b, const Shade& s, std::vector<UiVertex>& out) const;
  void Line(Vec2 from, Vec2 to, float width, const Shade& s, std::vector<UiVertex>& out) const;
  void Arc(Vec2 centre, float radius, float width, float fromDeg, float toDeg, const Shade& s,
           std::vector<UiVertex>& out) const;
  void RoundedBox(const ScreenRect& r, float radius, const Shade& s, std::vector<UiVertex>& out) const;
  void Icon(ImageShape shape, const ScreenRect& square, const Color& c, std::vector<UiVertex>& out) const;

  const Font& _font;
};

}  // namespace eng
