#pragma once
#include "paths/Bounds.h"
#include "platform/core/Math.h"

// Component-wise running minimum and maximum of a set of points.
class MinMax3D {
 public:
  static constexpr float kMaxFloat = 3.4028235e38f;

  eng::Vec3 Min{kMaxFloat, kMaxFloat, kMaxFloat};
  eng::Vec3 Max{-kMaxFloat, -kMaxFloat, -kMaxFloat};

  void AddValue(const eng::Vec3& v);
  // Nothing was added yet: Min is still above Max.
  bool IsEmpty() const { return Min.x > Max.x; }
  // The box from Min to Max; a zero box at the origin while nothing was added, so an empty path reports no
  // infinite sizes.
  Bounds ToBounds() const;
};
