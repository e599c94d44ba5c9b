#pragma once
// Something outside the game covering the whole screen, such as a full-screen ad. While a cover is up the
// game stands still under it: the frame runs no component, game time does not advance, and the pointer is
// the cover's (its presses never reach a control under it). Main thread only.
#include <functional>

#include "platform/scene/Input.h"

namespace eng {

class ScreenCover {
 public:
  using PointerHandler = std::function<void(const PointerEdges&)>;
  // Puts the cover up (replacing one that is up); `onPointer` gets the pointer on every covered frame.
  static void Put(PointerHandler onPointer);
  static void Take();
  static bool up();
  // Frame driver: this covered frame's pointer.
  static void HandPointer(const PointerEdges& edges);
};

}  // namespace eng
