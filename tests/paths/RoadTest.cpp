// The road of a level: a dense list of points from the route generator (long straight runs, bends replaced by
// radius-5 arcs), sampled with the road's settings and then queried every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "paths/PathTestUtil.h"
#include "paths/VertexPath.h"

using eng::Vec3;
using pathtest::Near;

namespace {

constexpr float kRadius = 5.0f;

struct Road {
  pathtest::RoadPoints points;
  VertexPath path;
};

Road BuildRoad(unsigned seed, int pointsPerArc, float maxAngleError) {
  pathtest::RoadPoints points = pathtest::MakeRoad(pathtest::GridRoute(8, 20.0f, seed), pointsPerArc);
  BezierPath bezier(points.points, false, PathSpace::xyz);
  VertexPath path(bezier, PathTransform{}, maxAngleError, 0.0f);
  return Road{std::move(points), std::move(path)};
}

// Distance of p from the road as designed: its straight runs and its arcs.
float DistanceFromDesign(const pathtest::RoadPoints& road, const Vec3& p) {
  float best = 1e30f;
  for (const auto& [a, b] : road.straights) {
    const Vec3 ab = b - a;
    const float u = eng::Clamp01(eng::Dot(p - a, ab) / eng::Dot(ab, ab));
    best = std::min(best, eng::Distance(p, a + ab * u));
  }
  for (const pathtest::Bend& bend : road.bends) {
    // Only the quarter between the arc's ends belongs to the road.
    const Vec3 s = bend.arcStart - bend.centre, e = bend.arcEnd - bend.centre, d = p - bend.centre;
    const float total = eng::Angle(s, e);
    if (eng::Angle(s, d) <= total + 0.5f && eng::Angle(e, d) <= total + 0.5f)
      best = std::min(best, std::fabs(eng::Magnitude(d) - kRadius));
  }
  return best;
}

}  // namespace

TEST(Road, StraightRunsCostOneEdgeAndBendsFollowTheirArcs) {
  for (unsigned seed : {1u, 7u, 42u}) {
    for (int pointsPerArc : {6, 10}) {
      const Road road = BuildRoad(seed, pointsPerArc, 0.3f);
      const VertexPath& vp = road.path;
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << pointsPerArc << " steps per arc");
      ASSERT_GE(road.points.bends.size(), 8u);

      for (const auto& [a, b] : road.points.straights) {
        const float runLength = eng::Distance(a, b);
        // Only the run's two ends carry vertices; the rounding of the 1 % controls keeps a few right beside
        // them, and nothing in between.
        const float endZone = 0.02f * runLength + 0.05f;
        int inside = 0;
        for (const Vec3& v : vp.localPoints) {
          const Vec3 ab = b - a;
          const float u = eng::Dot(v - a, ab) / eng::Dot(ab, ab);
          const bool onRun = u > 0.0f && u < 1.0f && eng::Distance(v, a + ab * u) < 0.05f;
          if (onRun && u * runLength > endZone && (1.0f - u) * runLength > endZone) ++inside;
        }
        EXPECT_EQ(inside, 0) << "run " << pathtest::Str(a) << " - " << pathtest::Str(b);
        // One polyline edge spans the run.
        float longest = 0.0f;
        for (int i = 1; i < vp.NumPoints(); ++i) {
          const Vec3 m = (vp.localPoints[i - 1] + vp.localPoints[i]) * 0.5f;
          const Vec3 ab = b - a;
          const float u = eng::Dot(m - a, ab) / eng::Dot(ab, ab);
          if (u > 0.0f && u < 1.0f && eng::Distance(m, a + ab * u) < 0.05f)
            longest = std::max(longest, eng::Distance(vp.localPoints[i - 1], vp.localPoints[i]));
        }
        EXPECT_GT(longest, runLength - 2.0f * endZone);
      }

      // Everywhere along the road, the path stays on the designed line; the arc chords cut the circle by
      // their sagitta, r (1 - cos(half the step)).
      const float stepAngle = 90.0f / pointsPerArc * eng::kDeg2Rad;
      const float sagitta = kRadius * (1.0f - std::cos(stepAngle / 2.0f));
      float worst = 0.0f;
      for (float d = 0.0f; d <= vp.length; d += 0.05f)
        worst = std::max(worst, DistanceFromDesign(road.points, vp.GetPointAtDistance(d, EndOfPathInstruction::Stop)));
      EXPECT_LT(worst, sagitta + 0.01f);
    }
  }
}

TEST(Road, QueriesAreContinuousAlongTheWholeRoad) {
  const Road road = BuildRoad(3u, 10, 0.3f);
  const VertexPath& vp = road.path;
  const float step = 0.02f;
  Vec3 previous = vp.GetPointAtDistance(0.0f, EndOfPathInstruction::Stop);
  eng::Quat previousRotation = vp.GetRotationAtDistance(0.0f, EndOfPathInstruction::Stop);
  float previousTime = 0.0f;
  float maxTurn = 0.0f;
  for (float d = step; d <= vp.length; d += step) {
    float t01 = 0.0f;
    const Vec3 p = vp.GetPointAtDistance(d, t01, EndOfPathInstruction::Stop);
    const eng::Quat r = vp.GetRotationAtDistance(d, EndOfPathInstruction::Stop);
    // The point moves forward by the step, never jumps.
    ASSERT_NEAR(eng::Distance(p, previous), step, 2e-3f) << "at " << d;
    ASSERT_GT(t01, previousTime);
    // The rotation turns smoothly, faces the way the point moves and keeps the road's up.
    const float turn = eng::Angle(previousRotation, r);
    maxTurn = std::max(maxTurn, turn);
    ASSERT_LT(turn, 6.0f) << "at " << d;
    ASSERT_LT(eng::Angle(r * Vec3(0, 0, 1), p - previous), 10.0f) << "at " << d;
    ASSERT_GT(vp.GetUp(t01, EndOfPathInstruction::Stop).y, 0.95f) << "at " << d;
    // Going back from a point to its distance agrees.
    ASSERT_NEAR(vp.GetClosestDistanceAlongPath(p), d, 2e-3f) << "at " << d;
    previous = p;
    previousRotation = r;
    previousTime = t01;
  }
  EXPECT_GT(maxTurn, 0.5f);  // the road does bend
}

TEST(Road, RouteNodesGetIncreasingTimes) {
  // What the route generator asks of the road: the time closest to each node, in route order.
  const std::vector<Vec3> nodes = pathtest::GridRoute(8, 20.0f, 11u);
  const Road road = BuildRoad(11u, 10, 0.3f);
  float previous = -1.0f;
  for (const Vec3& node : nodes) {
    const float t = road.path.GetClosestTimeOnPath(node);
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 1.0f);
    EXPECT_GE(t, previous) << pathtest::Str(node);
    previous = t;
  }
  EXPECT_EQ(road.path.GetClosestTimeOnPath(nodes.front()), 0.0f);
  EXPECT_FLOAT_EQ(road.path.GetClosestTimeOnPath(nodes.back()), 1.0f);
}
