#pragma once
// A collider's shape placed in the world, and the exact overlap tests between such shapes.
//
// Every shape is a core (a point, a segment or a box) grown by a radius: a sphere is a point with a radius,
// a capsule a segment with a radius, a box a box with none. Shapes that touch count as overlapping; the
// tolerance absorbs the rounding of poses computed through a transform chain.
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace eng {

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

// Overlap tolerance in world units (0.1 mm): touching shapes overlap, shapes farther apart do not.
inline constexpr float kContactTolerance = 1e-4f;

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
  Aabb Grown(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
};

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 p0{0.0f};        // sphere: centre; capsule: one end of the inner segment; box: centre
  Vec3 p1{0.0f};        // sphere: centre; capsule: the other end; box: centre
  float radius = 0.0f;  // sphere and capsule
  Vec3 axes[3] = {Axis::Right, Axis::Up, Axis::Forward};  // box: unit axes in the world
  Vec3 halfExtents{0.0f};                                 // box

  static WorldShape Sphere(const Vec3& centre, float radius);
  static WorldShape Capsule(const Vec3& end0, const Vec3& end1, float radius);
  static WorldShape Box(const Vec3& centre, const Quat& rotation, const Vec3& halfExtents);

  Vec3 Centre() const { return (p0 + p1) * 0.5f; }
  Aabb Bounds() const;
  // Spheres and capsules keep the default axes and no extents; only a box's are read. Both are asked of every
  // collider at every step, so they stay inline.
  bool IsFinite() const {
    const auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(p0) || !finite(p1) || !std::isfinite(radius)) return false;
    return kind != ShapeKind::Box || (finite(axes[0]) && finite(axes[1]) && finite(axes[2]) && finite(halfExtents));
  }
  bool operator==(const WorldShape& o) const {
    if (kind != o.kind || p0 != o.p0 || p1 != o.p1 || radius != o.radius) return false;
    return kind != ShapeKind::Box ||
           (axes[0] == o.axes[0] && axes[1] == o.axes[1] && axes[2] == o.axes[2] && halfExtents == o.halfExtents);
  }
  WorldShape Translated(const Vec3& by) const;
};

// True when the shapes are at most `tolerance` apart.
bool Overlaps(const WorldShape& a, const WorldShape& b, float tolerance = kContactTolerance);
// True when `from` moving to `to` over the step (same collider, two poses) touches `other` on the way:
// the test covers the convex hull of both poses, which is exact for a straight move.
bool SweptOverlaps(const WorldShape& from, const WorldShape& to, const WorldShape& other,
                   float tolerance = kContactTolerance);

// Squared distances between cores, for the tests above and their callers' own checks.
float SegmentSegmentDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1);
float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const WorldShape& box);
// Separating-axis test between two boxes; true when no axis separates them by more than `tolerance`.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b, float tolerance);

}  // namespace eng
