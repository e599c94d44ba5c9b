#pragma once
#include "platform/core/Math.h"

// World pose that maps a path's local coordinates to the world.
struct PathTransform {
  eng::Vec3 position{0.0f};
  eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  eng::Vec3 scale{1.0f};  // world (lossy) scale
};
