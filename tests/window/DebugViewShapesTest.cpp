// The debug view's collider wireframes: every drawn point lies on the collider's surface, and the wireframe
// reaches the shape's extremes, so a wrong axis, a missing radius or a half-size box shows here.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/WorldShape.h"
#include "platform/render/DebugDraw.h"

namespace {

using eng::DebugDraw;
using eng::Vec3;
using eng::WorldShape;

// Distance from p to the shape's surface (0 on it).
float SurfaceDistance(const WorldShape& s, const Vec3& p) {
  if (s.kind == eng::ShapeKind::Box) {
    Vec3 local;
    for (int i = 0; i < 3; ++i) local[i] = std::fabs(eng::Dot(p - s.p0, s.axes[i])) - s.halfExtents[i];
    // On a box edge two of the three are 0 and none is above 0.
    const float outside = std::max({local.x, local.y, local.z});
    return std::fabs(outside);
  }
  const Vec3 d = s.p1 - s.p0;
  const float len2 = eng::Dot(d, d);
  const float t = len2 > 0 ? std::clamp(eng::Dot(p - s.p0, d) / len2, 0.0f, 1.0f) : 0.0f;
  return std::fabs(eng::Magnitude(p - (s.p0 + d * t)) - s.radius);
}

TEST(DebugViewShapes, WireframesLieOnTheColliderAndReachItsExtremes) {
  const eng::Quat turned = eng::Euler(Vec3(20.0f, 35.0f, -10.0f));
  const std::vector<std::pair<std::string, WorldShape>> shapes = {
      {"sphere", WorldShape::Sphere(Vec3(1, 2, 3), 0.75f)},
      {"upright capsule", WorldShape::Capsule(Vec3(0, 0.5f, 0), Vec3(0, 1.5f, 0), 0.4f)},
      {"slanted capsule", WorldShape::Capsule(Vec3(-1, 0, 2), Vec3(2, 1, -1), 0.3f)},
      {"capsule with ends together", WorldShape::Capsule(Vec3(4, 4, 4), Vec3(4, 4, 4), 0.5f)},
      {"turned box", WorldShape::Box(Vec3(5, 0, -2), turned, Vec3(1.0f, 0.25f, 3.0f))},
  };
  for (const auto& [name, shape] : shapes) {
    DebugDraw draw;
    draw.DrawShape(shape, eng::Color{1, 1, 0, 1});
    std::vector<DebugDraw::Line> lines;
    draw.AppendSegments(lines);
    ASSERT_FALSE(lines.empty()) << name;
    float farthest = 0.0f;
    const Vec3 centre = shape.Centre();
    for (const DebugDraw::Line& l : lines)
      for (const Vec3& p : {l.from, l.to}) {
        EXPECT_LT(SurfaceDistance(shape, p), 1e-3f) << name << " draws a point off its surface";
        farthest = std::max(farthest, eng::Magnitude(p - centre));
      }
    // The farthest drawn point is as far out as the shape goes.
    float extent = eng::Magnitude(shape.p1 - shape.p0) * 0.5f + shape.radius;
    if (shape.kind == eng::ShapeKind::Box) extent = eng::Magnitude(shape.halfExtents);
    EXPECT_NEAR(farthest, extent, 1e-3f) << name;
  }
  // A box is its twelve edges.
  DebugDraw box;
  box.DrawShape(shapes.back().second, eng::Color{1, 1, 1, 1});
  EXPECT_EQ(box.lines().size(), 12u);
}

}  // namespace
