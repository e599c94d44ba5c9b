/*
 * Grows a box point by point; the first point replaces both extreme starting values.
 */
#include "paths/MinMax3D.h"

#include <algorithm>

void MinMax3D::AddValue(const eng::Vec3& v) {
  Min = eng::Vec3(std::min(Min.x, v.x), std::min(Min.y, v.y), std::min(Min.z, v.z));
  Max = eng::Vec3(std::max(Max.x, v.x), std::max(Max.y, v.y), std::max(Max.z, v.z));
}

Bounds MinMax3D::ToBounds() const {
  if (IsEmpty()) return Bounds{};
  // Centre and full size, not half extents.
  return Bounds{(Min + Max) / 2.0f, Max - Min};
}
