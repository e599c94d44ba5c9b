#pragma once
// Puts UI elements over points of the world, as the camera draws them this frame.
#include "platform/core/Math.h"

namespace eng {
class Transform;
}

class ScreenAnchor {
 public:
  // Moves `element` (a UI element under a canvas) so that its pivot sits where `world` is drawn, shifted by
  // `offset` in the canvas's reference units. False, and the element left where it was, when the point is
  // behind the camera or no camera is live.
  static bool Place(eng::Transform& element, const eng::Vec3& world, const eng::Vec2& offset);
  // Moves the element's pivot onto a pixel (origin bottom-left), whatever its anchors.
  static void PlaceAtPixel(eng::Transform& element, const eng::Vec2& pixel);
};
