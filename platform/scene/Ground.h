#pragma once
// The ground of the world: a level plane at `height` under everything, of `color`, lit by the scene's light
// and fogged like the meshes, out to the fog's end in every direction from wherever the camera is. The
// renderer draws the first enabled one; a theme may recolour it.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace eng {

class Ground : public Component {
 public:
  Color color{0.47f, 0.76f, 0.35f, 1.0f};
  float height = -0.15f;

  static void Reflect(TypeBuilder<Ground>& t);
};

}  // namespace eng
