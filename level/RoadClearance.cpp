/*
 * Answers how far a point lies from the road, seen from above with height ignored. AddGraph and
 * AddPath cut roads into strips, each a segment with a half width, which Distance and Clear then
 * search one by one.
 */
#include "level/RoadClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "paths/VertexPath.h"

using eng::Vec2;
using eng::Vec3;

namespace {
Vec2 Ground(const Vec3& p) { return Vec2(p.x, p.z); }

float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment of no length counts as its single point, which makes junctions and one-point paths
  // discs.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}
}  // namespace

void RoadClearance::Add(const Vec2& a, const Vec2& b, float halfWidth) {
  const Vec2 pad(halfWidth);
  // The box already includes the half width, so Clear only has to add its own radius.
  _strips.push_back(Strip{a, b, halfWidth, glm::min(a, b) - pad, glm::max(a, b) + pad});
}

void RoadClearance::AddGraph(const std::vector<eng::Ref<Game::Traffic::Node>>& nodes, float halfWidth) {
  // A square junction's corners lie √2 times its half width from its middle.
  const float junction = halfWidth * std::sqrt(2.0f);
  for (const auto& ref : nodes) {
    const Game::Traffic::Node* node = ref.Get();
    if (!node) continue;
    const Vec2 at = Ground(node->position());
    Add(at, at, junction);
    for (const auto& link : node->Links)
      if (const Game::Traffic::Node* other = link.Get()) Add(at, Ground(other->position()), halfWidth);
  }
}

void RoadClearance::AddPath(const VertexPath& path, float halfWidth) {
  const int n = path.NumPoints();
  for (int i = 0; i + 1 < n; ++i) Add(Ground(path.GetPoint(i)), Ground(path.GetPoint(i + 1)), halfWidth);
  if (n == 1) Add(Ground(path.GetPoint(0)), Ground(path.GetPoint(0)), halfWidth);
}

// Negative inside a strip; the largest float when there are no strips.
float RoadClearance::Distance(const Vec3& point) const {
  const Vec2 p = Ground(point);
  float best = std::numeric_limits<float>::max();
  for (const Strip& s : _strips) best = std::min(best, SegmentDistance(p, s.a, s.b) - s.halfWidth);
  return best;
}

// Touching counts as clear: with half width 5 and radius 2, a point 7 from the centre line passes
// and one at 6.9 does not.
bool RoadClearance::Clear(const Vec3& point, float radius) const {
  const Vec2 p = Ground(point);
  for (const Strip& s : _strips) {
    // Most strips are far away: the box says so without the distance.
    if (p.x + radius < s.lo.x || p.x - radius > s.hi.x || p.y + radius < s.lo.y || p.y - radius > s.hi.y) continue;
    if (SegmentDistance(p, s.a, s.b) < s.halfWidth + radius) return false;
  }
  return true;
}
