#pragma once
// The look of the world's far away: a sky that runs from `horizonColor` at eye level to `topColor` overhead,
// and distance fog that melts what is far into the horizon's colour, from `fogStart` (none) to `fogEnd`
// (`fogMax` of it). The renderer reads the first enabled one; a scene without one keeps a plain sky.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace eng {

class Sky : public Component {
 public:
  Color topColor{0.29f, 0.56f, 0.85f, 1.0f};
  Color horizonColor{0.81f, 0.91f, 0.96f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 160.0f;
  float fogMax = 1.0f;

  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<Sky>& t);
};

}  // namespace eng
