#pragma once
// Where UI elements are on screen. A Canvas lays its tree out in reference units (scaled to fit the screen
// like a phone layout), each element's rectangle following its anchors, pivot, offset and size.
// Pixels have their origin at the bottom-left, like the pointer.
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Transform;
class Button;
class Toggle;
class Canvas;
class Component;

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(const Vec2& p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class UiLayout {
 public:
  // The rectangle of a UI element in pixels; the whole screen for an object outside any canvas.
  static ScreenRect RectOf(const Transform& element);
  // Pixels per reference unit of the canvas above `element`.
  static float ScaleOf(const Transform& element);
  static Canvas* CanvasOf(const Transform& element);
};

// Routes the pointer to buttons and toggles: a press and release over the same control clicks it.
class UiEvents {
 public:
  // Frame step 4, after the pointer state is read.
  static void Process();
  // The clickable control drawn on top at `pixel` (active, enabled, interactable), or null.
  static Button* ButtonAt(const Vec2& pixel);
  static Toggle* ToggleAt(const Vec2& pixel);
  // The button or toggle being pressed: the pointer went down on it, is still down and still over it (it
  // would click if released now). Null otherwise. For drawing the control pushed in.
  static const Component* Held();
  static void Reset();
};

}  // namespace eng
