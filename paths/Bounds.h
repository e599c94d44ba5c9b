#pragma once
#include "platform/core/Math.h"

// Axis-aligned box given by its centre and its full size.
struct Bounds {
  eng::Vec3 center{0.0f};
  eng::Vec3 size{0.0f};

  eng::Vec3 extents() const { return size * 0.5f; }
  eng::Vec3 min() const { return center - size * 0.5f; }
  eng::Vec3 max() const { return center + size * 0.5f; }
};
