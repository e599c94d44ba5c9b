#pragma once
// Distance queries between convex hulls of posed cores, for the swept tests: a moving shape covers the hull
// of its pose at the start and at the end of the step. Solved with GJK; the answer is only "within a given
// distance or not", which lets the search stop as soon as a bound decides it.
#include "platform/physics/WorldShape.h"

namespace eng {

// The convex hull of one or two cores (the radius of a WorldShape is ignored here; callers add it).
struct CoreHull {
  const WorldShape* parts[2] = {nullptr, nullptr};
  int count = 0;

  Vec3 Support(const Vec3& direction) const;
  Vec3 AnyPoint() const { return parts[0]->Centre(); }
};

// True when the hulls are at most `distance` apart (distance > 0).
bool HullsWithin(const CoreHull& a, const CoreHull& b, float distance);

}  // namespace eng
