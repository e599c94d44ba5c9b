/*
 * Builds small Bezier paths, samples them into vertex paths and compares vertices, queries,
 * transforms and normals with values worked out by hand or by a slower method. The inputs are a
 * two-point line, where position can be read straight off the distance, a flat S-curve with many
 * vertices, a closed loop that leaves the plane, and degenerate point lists. Each test builds its
 * own paths, so the tests do not depend on one another's order. Vertex counts are asserted before
 * fixed indices are used, and a log capture is created before the calls whose errors it counts.
 */
#include "paths/VertexPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "paths/CubicBezierUtility.h"
#include "paths/PathTestUtil.h"
#include "platform/core/Log.h"

using eng::Quat;
using eng::Vec3;
using pathtest::Finite;
using pathtest::Near;
using EOP = EndOfPathInstruction;

namespace {

BezierPath Straight(const Vec3& from, const Vec3& to) { return BezierPath(std::vector<Vec3>{from, to}); }

// An S-shaped open path with plenty of vertices.
BezierPath Wiggle() {
  std::vector<Vec3> pts;
  // The points run from x = 0 to 88 through about one and a half waves, since 11 * 0.9 is 9.9
  // radians. The height stays 0, which the normal tests need: they expect every normal to lie
  // flat.
  for (int i = 0; i < 12; ++i) pts.push_back(Vec3(8.0f * i, 0.0f, 6.0f * std::sin(i * 0.9f)));
  return BezierPath(pts);
}

// A closed, non-planar loop whose height is `h`; its frames do not meet by themselves once h is large.
BezierPath Loop3D(float h) {
  std::vector<Vec3> pts;
  for (int i = 0; i < 8; ++i) {
    // Eight points 45 degrees apart, the last at 315, so the start is not repeated; the closed
    // flag below joins the ends. The radius runs from 13 at angle 0 to 7 at 180 degrees.
    const float a = i * eng::kPi / 4.0f;
    const float r = 10.0f + 3.0f * std::cos(a);
    pts.push_back(Vec3(r * std::cos(a), h * std::sin(a) + h * 0.7f * std::cos(2.0f * a), r * std::sin(a)));
  }
  return BezierPath(pts, true);
}

// Checks the stored vertex data and then each kind of query for NaN and infinity. It uses EXPECT
// throughout, so one bad value does not hide the others.
void ExpectAllFinite(const VertexPath& vp) {
  for (int i = 0; i < vp.NumPoints(); ++i) {
    EXPECT_TRUE(Finite(vp.localPoints[i]) && Finite(vp.localTangents[i]) && Finite(vp.localNormals[i])) << i;
    EXPECT_TRUE(std::isfinite(vp.times[i]) && std::isfinite(vp.cumulativeLengthAtEachVertex[i])) << i;
  }
  // Covers distances before the start, at it, and far beyond the end of a short path. On a
  // zero-length path everything but 0 lies outside.
  for (float d : {-3.0f, 0.0f, 0.5f, 2.0f, 40.0f}) {
    for (EOP e : {EOP::Loop, EOP::Reverse, EOP::Stop}) {
      float t01 = 0.0f;
      EXPECT_TRUE(Finite(vp.GetPointAtDistance(d, t01, e)));
      EXPECT_TRUE(std::isfinite(t01));
      EXPECT_TRUE(Finite(vp.GetDirectionAtDistance(d, e)));
      EXPECT_TRUE(Finite(vp.GetNormalAtDistance(d, e)));
      EXPECT_TRUE(Finite(vp.GetRotationAtDistance(d, e)));
      // Here d goes in as a time, not a distance, so 40 means forty path lengths from the start.
      EXPECT_TRUE(Finite(vp.GetUp(d, e)));
      EXPECT_TRUE(Finite(vp.GetPointAtDistanceModePingPong(d, 1.0f, 2.0f, e)));
    }
  }
  for (const Vec3& p : {Vec3(0.0f), Vec3(5, 5, 5), Vec3(-100, 3, 8)}) {
    EXPECT_TRUE(Finite(vp.GetClosestPointOnPath(p)));
    const float t = vp.GetClosestTimeOnPath(p);
    // A NaN fails this as well, since comparisons with NaN are false; the same holds for the
    // distance below.
    EXPECT_TRUE(t >= 0.0f && t <= 1.0f) << t;
    const float d = vp.GetClosestDistanceAlongPath(p);
    EXPECT_TRUE(d >= 0.0f && d <= vp.length) << d;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Sampling

TEST(VertexPathSampling, StraightTwoPointPathKeepsOnlyItsEnds) {
  // The y run matters most: it is parallel to the up vector, where a cross product of direction
  // and up has no length.
  for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
    const VertexPath vp(Straight(Vec3(0.0f), axis * 37.0f), PathTransform{});
    ASSERT_EQ(vp.NumPoints(), 2);
    // Exact comparison is meant: the end vertices must be the given points themselves, with no
    // rounding from sampling.
    EXPECT_EQ(vp.localPoints[0], Vec3(0.0f));
    EXPECT_EQ(vp.localPoints[1], axis * 37.0f);
    EXPECT_EQ(vp.times[0], 0.0f);
    EXPECT_EQ(vp.times[1], 1.0f);
    EXPECT_FLOAT_EQ(vp.length, 37.0f);
    EXPECT_TRUE(Near(vp.localTangents[1], axis, 1e-6f));
  }
}

TEST(VertexPathSampling, BendsGetVerticesAndThePolylineHugsTheCurve) {
  BezierPath bezier = Wiggle();
  bezier.SetAutoControlLength(0.35f);  // round bends, not corners
  std::vector<float> deviations;
  // Ordered from fine to coarse. The comparisons after the loop rely on it, as deviations[0]
  // belongs to 0.3 degrees and deviations[2] to 8.
  for (float maxAngle : {0.3f, 2.0f, 8.0f}) {
    const VertexPath vp(bezier, PathTransform{}, maxAngle, 0.0f);
    SCOPED_TRACE(maxAngle);
    ASSERT_GT(vp.NumPoints(), 12);
    EXPECT_EQ(vp.localPoints.front(), bezier.GetPoint(0));
    EXPECT_TRUE(Near(vp.localPoints.back(), bezier.GetPoint(bezier.NumPoints() - 1), 1e-5f));
    // Cumulative lengths are the polyline's; times are their fractions.
    float sum = 0.0f;
    for (int i = 1; i < vp.NumPoints(); ++i) {
      // Adds up the edges independently of the stored lengths, so an error in the path's own
      // running total shows.
      sum += eng::Distance(vp.localPoints[i - 1], vp.localPoints[i]);
      EXPECT_NEAR(vp.cumulativeLengthAtEachVertex[i], sum, 1e-3f);
      EXPECT_NEAR(vp.times[i], vp.cumulativeLengthAtEachVertex[i] / vp.length, 1e-6f);
      // Strictly greater, so no two neighbouring vertices may share a time; a query between them
      // would have a span of zero to divide by.
      EXPECT_GT(vp.times[i], vp.times[i - 1]);
    }
    EXPECT_FLOAT_EQ(vp.times.back(), 1.0f);
    // The polyline hugs the curve, more closely for a finer limit.
    float deviation = 0.0f;
    for (int s = 0; s < bezier.NumSegments(); ++s) {
      for (int k = 0; k <= 200; ++k) {
        // Takes 201 samples per segment, both ends included, and measures from the curve to the
        // polyline. The largest gap is the deviation for this angle limit.
        const Vec3 c = CubicBezierUtility::EvaluateCurve(bezier.GetPointsInSegment(s), k / 200.0f);
        deviation = std::max(deviation, eng::Distance(vp.GetClosestPointOnPath(c), c));
      }
    }
    deviations.push_back(deviation);
  }
  EXPECT_LT(deviations[0], 0.01f);
  EXPECT_LT(deviations[0], deviations[1]);
  EXPECT_LT(deviations[1], deviations[2]);
  const int fine = VertexPath(bezier, PathTransform{}, 0.3f, 0.0f).NumPoints();
  const int coarse = VertexPath(bezier, PathTransform{}, 8.0f, 0.0f).NumPoints();
  EXPECT_GT(fine, 2 * coarse);
}

TEST(VertexPathSampling, MinimumVertexDistanceThinsTheVertices) {
  const BezierPath bezier = Wiggle();
  // Both paths use the same 0.3 degree limit, so only the last argument, 2 against 0, can account
  // for the lower vertex count.
  const VertexPath vp(bezier, PathTransform{}, 0.3f, 2.0f);
  const VertexPath dense(bezier, PathTransform{}, 0.3f, 0.0f);
  EXPECT_LT(vp.NumPoints(), dense.NumPoints());
  // All but the final vertex are at least about minVertexDst apart along the curve.
  for (int i = 1; i + 1 < vp.NumPoints(); ++i)
    EXPECT_GT(vp.cumulativeLengthAtEachVertex[i] - vp.cumulativeLengthAtEachVertex[i - 1], 1.9f) << i;
}

TEST(VertexPathSampling, EvenSpacingPlacesVerticesAtTheSpacing) {
  // A single number after the transform is a spacing, whereas the four-argument form takes an
  // angle limit and a minimum vertex distance. Ten units at a spacing of 1 give 10 edges and so 11
  // vertices.
  const VertexPath line(Straight(Vec3(0.0f), Vec3(10, 0, 0)), PathTransform{}, 1.0f);
  ASSERT_EQ(line.NumPoints(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(Near(line.localPoints[i], Vec3(float(i), 0, 0), 1e-4f)) << i;

  const VertexPath curve(Wiggle(), PathTransform{}, 0.75f);
  for (int i = 1; i + 1 < curve.NumPoints(); ++i)
    EXPECT_NEAR(eng::Distance(curve.localPoints[i - 1], curve.localPoints[i]), 0.75f, 0.02f) << i;
  // The loop above leaves out the last edge, which only holds what remains of the curve, so it may
  // be shorter than the spacing but not longer.
  EXPECT_LE(eng::Distance(curve.localPoints[curve.NumPoints() - 2], curve.localPoints.back()), 0.76f);

  // Spacing below the minimum is raised to it.
  const VertexPath tight(Straight(Vec3(0.0f), Vec3(3, 0, 0)), PathTransform{}, 0.01f);
  // With 0.3 in force, 3 units make 10 edges and 11 vertices; the limit of 12 below leaves room
  // for one more from rounding near the end. A spacing of 0.01 would give about 300.
  EXPECT_NEAR(eng::Distance(tight.localPoints[0], tight.localPoints[1]), 0.3f, 1e-5f);
  EXPECT_LE(tight.NumPoints(), 12);
}

// ---------------------------------------------------------------------------------------------------------
// Queries by time and distance

TEST(VertexPathQueries, EndOfPathInstructionsOnAPathOfLengthTen) {
  // The line starts at the origin and runs along x, so the x of a returned point is its distance
  // along the path.
  const VertexPath vp(Straight(Vec3(0.0f), Vec3(10, 0, 0)), PathTransform{});
  ASSERT_FLOAT_EQ(vp.length, 10.0f);
  struct Case {
    float distance;
    EOP instruction;
    float expectedX;
  };
  // Loop wraps by the length: -1 becomes 9, and 10 becomes 0 rather than the end. Reverse repeats
  // every 20, out and back: 25 becomes 5, while -12 mirrors to 12 and on the way back lands at 20
  // - 12 = 8. Stop clamps to 0 and 10.
  const Case cases[] = {
      {-1, EOP::Loop, 9},    {-1, EOP::Stop, 0},     {-1, EOP::Reverse, 1},  {10, EOP::Loop, 0},
      {10, EOP::Stop, 10},   {10, EOP::Reverse, 10}, {25, EOP::Reverse, 5},  {25, EOP::Loop, 5},
      {25, EOP::Stop, 10},   {-25, EOP::Loop, 5},    {-12, EOP::Reverse, 8}, {3.5f, EOP::Stop, 3.5f},
      {0, EOP::Loop, 0},     {20, EOP::Reverse, 0},  {-10, EOP::Loop, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(vp.GetPointAtDistance(c.distance, c.instruction), Vec3(c.expectedX, 0, 0), 1e-4f))
        << "distance " << c.distance << " instruction " << int(c.instruction);
  }
  float t01 = 0.0f;
  EXPECT_TRUE(Near(vp.GetPointAtDistance(15.0f, t01, EOP::Stop), Vec3(10, 0, 0), 0.0f));
  // The time handed out is the raw distance over length, 15 / 10, even though Stop holds the point
  // at the end. Likewise Loop leaves -2.5 / 10 negative below.
  EXPECT_FLOAT_EQ(t01, 1.5f);
  vp.GetPointAtDistance(-2.5f, t01, EOP::Loop);
  EXPECT_FLOAT_EQ(t01, -0.25f);
  // Loop is the default.
  EXPECT_EQ(vp.GetPointAtDistance(-1.0f), vp.GetPointAtDistance(-1.0f, EOP::Loop));
}

TEST(VertexPathQueries, InstructionsAgreeOnACurvedPath) {
  const VertexPath vp(Wiggle(), PathTransform{});
  const float L = vp.length;
  for (float f : {0.05f, 0.3f, 0.77f}) {
    const Vec3 inside = vp.GetPointAtDistance(f * L, EOP::Stop);
    // Whole lengths added or taken away must not change a looped point. For Reverse, 2L - fL is
    // the mirror image of fL about the end, and -fL its mirror image about the start.
    EXPECT_TRUE(Near(vp.GetPointAtDistance(f * L - L, EOP::Loop), inside, 2e-3f)) << f;
    EXPECT_TRUE(Near(vp.GetPointAtDistance(f * L + 3 * L, EOP::Loop), inside, 2e-3f)) << f;
    EXPECT_TRUE(Near(vp.GetPointAtDistance(2 * L - f * L, EOP::Reverse), inside, 2e-3f)) << f;
    EXPECT_TRUE(Near(vp.GetPointAtDistance(-f * L, EOP::Reverse), inside, 2e-3f)) << f;
  }
  EXPECT_EQ(vp.GetPointAtDistance(-5.0f, EOP::Stop), vp.GetPoint(0));
  EXPECT_TRUE(Near(vp.GetPointAtDistance(L + 5.0f, EOP::Stop), vp.GetPoint(vp.NumPoints() - 1), 1e-4f));
  // The point at a distance lies that far along the polyline.
  for (float d = 0.0f; d < L; d += L / 37.0f) EXPECT_NEAR(vp.GetClosestDistanceAlongPath(vp.GetPointAtDistance(d)), d, 2e-3f);
}

TEST(VertexPathQueries, BisectionFindsTheSameSpanAsALinearScan) {
  // The reference walks the times from the front and blends the two vertices around t, so it
  // shares no search code with the path. More than 100 vertices give the search many spans to
  // choose from.
  const VertexPath vp(Wiggle(), PathTransform{});
  ASSERT_GT(vp.NumPoints(), 100);
  const int n = vp.NumPoints();
  for (int k = 0; k <= 3000; ++k) {
    const float t = k / 3000.0f;
    int next = 0;
    while (next < n - 1 && vp.times[next] < t) ++next;
    // At t = 0 the scan stops at vertex 0, so both indices are 0 and the span is zero; the
    // fraction is then set to 0 instead of dividing.
    const int prev = next == 0 ? 0 : next - 1;
    const float span = vp.times[next] - vp.times[prev];
    const float f = span == 0.0f ? 0.0f : (t - vp.times[prev]) / span;
    const Vec3 expected = eng::Lerp(vp.localPoints[prev], vp.localPoints[next], f);
    // A plain blend of the two tangents, not normalised again, so a direction between two vertices
    // may be slightly shorter than 1.
    const Vec3 expectedDir = eng::Lerp(vp.localTangents[prev], vp.localTangents[next], f);
    ASSERT_TRUE(Near(vp.GetPointAtTime(t, EOP::Stop), expected, 1e-4f)) << "t " << t;
    ASSERT_TRUE(Near(vp.GetDirection(t, EOP::Stop), expectedDir, 1e-5f)) << "t " << t;
  }
}

TEST(VertexPathQueries, DirectionNormalAndRotationOnAStraightRoad) {
  const VertexPath vp(Straight(Vec3(0.0f), Vec3(10, 0, 0)), PathTransform{});
  // Heading +x, the right-hand side is -z and up stays up.
  EXPECT_TRUE(Near(vp.GetDirection(0.4f), Vec3(1, 0, 0), 1e-6f));
  EXPECT_TRUE(Near(vp.GetNormal(0.4f), Vec3(0, 0, -1), 1e-6f));
  EXPECT_TRUE(Near(vp.GetUp(0.4f), Vec3(0, 1, 0), 1e-6f));
  // The rotation maps local z to the direction of travel and local y to the path normal, not to
  // up. That is why its y axis points to -z here.
  const Quat r = vp.GetRotationAtDistance(4.0f);
  EXPECT_TRUE(Near(r * Vec3(0, 0, 1), Vec3(1, 0, 0), 1e-5f));
  EXPECT_TRUE(Near(r * Vec3(0, 1, 0), Vec3(0, 0, -1), 1e-5f));

  // Ping-pong lifts the point along up by height * |sin(dst * step)|.
  float t01 = 0.0f;
  // The lift is 2 * |sin(2.5 * pi / 5)| = 2 * sin(pi / 2) = 2, the full height. At distance 5 the
  // sine is that of pi, so the point is back on the road.
  const Vec3 lifted = vp.GetPointAtDistanceModePingPong(2.5f, 2.0f, eng::kPi / 5.0f, t01, EOP::Stop);
  EXPECT_TRUE(Near(lifted, Vec3(2.5f, 2.0f, 0.0f), 1e-5f));
  EXPECT_FLOAT_EQ(t01, 0.25f);
  EXPECT_TRUE(Near(vp.GetPointAtDistanceModePingPong(5.0f, 2.0f, eng::kPi / 5.0f), Vec3(5, 0, 0), 1e-5f));
}

TEST(VertexPathQueries, VertexIndexOutsideThePathIsReportedAndClamped) {
  const VertexPath vp(Straight(Vec3(0.0f), Vec3(10, 0, 0)), PathTransform{});
  eng::LogCapture log;
  // The path has vertices 0 and 1, so index 5 falls back to 1 and -1 to 0. Each of the two bad
  // indices logs one error, while the valid GetTangent(0) logs none.
  EXPECT_EQ(vp.GetPoint(5), Vec3(10, 0, 0));
  EXPECT_EQ(vp.GetTangent(-1), vp.GetTangent(0));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
}

// ---------------------------------------------------------------------------------------------------------
// Closest place

TEST(VertexPathClosest, TiesGoToTheEarlierSegment) {
  // A U of three straight sides: (5, 0, 5) is 5 from every side.
  BezierPath u(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  u.SetControlPointMode(BezierPath::ControlMode::Free);
  // Anchors sit at every third point, with their control points on either side. Moving the
  // controls onto the anchors makes each segment a straight line with a sharp corner; the two
  // checks skip the missing controls at the open ends.
  for (int a = 0; a < u.NumPoints(); a += 3) {
    if (a + 1 < u.NumPoints()) u.SetPoint(a + 1, u.GetPoint(a));
    if (a > 0) u.SetPoint(a - 1, u.GetPoint(a));
  }
  const VertexPath vp(u, PathTransform{});
  ASSERT_EQ(vp.NumPoints(), 4);
  // The sides are 10 each, so the length is 30. The first side's nearest point is (5, 0, 0), at
  // distance 5 and time 5 / 30.
  EXPECT_FLOAT_EQ(vp.GetClosestTimeOnPath(Vec3(5, 0, 5)), 1.0f / 6.0f);
  EXPECT_EQ(vp.GetClosestPointOnPath(Vec3(5, 0, 5)), Vec3(5, 0, 0));
  EXPECT_FLOAT_EQ(vp.GetClosestDistanceAlongPath(Vec3(5, 0, 5)), 5.0f);
  // Off the tie the nearest side wins.
  EXPECT_FLOAT_EQ(vp.GetClosestDistanceAlongPath(Vec3(5, 0, 6)), 25.0f);
}

TEST(VertexPathClosest, BeyondTheEndIsTheLastVertex) {
  const VertexPath vp(Wiggle(), PathTransform{});
  const Vec3 end = vp.GetPoint(vp.NumPoints() - 1);
  // Follows the last tangent 20 units out, so the nearest place is the end vertex and projection
  // must not run past it. The same is done backwards from the start below.
  const Vec3 beyond = end + eng::Normalize(vp.GetTangent(vp.NumPoints() - 1)) * 20.0f;
  EXPECT_TRUE(Near(vp.GetClosestPointOnPath(beyond), end, 1e-4f));
  EXPECT_FLOAT_EQ(vp.GetClosestTimeOnPath(beyond), 1.0f);
  EXPECT_FLOAT_EQ(vp.GetClosestDistanceAlongPath(beyond), vp.length);
  const Vec3 before = vp.GetPoint(0) - eng::Normalize(vp.GetTangent(0)) * 20.0f;
  EXPECT_EQ(vp.GetClosestTimeOnPath(before), 0.0f);
}

TEST(VertexPathClosest, WorksThroughTheTransform) {
  const PathTransform transform{Vec3(100, -3, 40), eng::Euler(0, 90, 0), Vec3(2.0f)};
  const VertexPath local(Wiggle(), PathTransform{});
  const VertexPath moved(Wiggle(), transform);
  for (float t : {0.1f, 0.45f, 0.9f}) {
    const Vec3 p = moved.GetPointAtTime(t);
    // Spells out the order by hand: rotate, scale, then move. Since the scale is the same on each
    // axis, scaling before or after the rotation gives the same point.
    EXPECT_TRUE(Near(p, transform.rotation * local.GetPointAtTime(t) * 2.0f + transform.position, 1e-3f));
    EXPECT_NEAR(moved.GetClosestTimeOnPath(p), t, 1e-5f);
    // The answer is in local units: although the path is drawn twice as large, the distance is t
    // times the unscaled length.
    EXPECT_NEAR(moved.GetClosestDistanceAlongPath(p), t * local.length, 1e-2f);
  }
  // Lengths and times stay local.
  EXPECT_EQ(moved.length, local.length);
}

// ---------------------------------------------------------------------------------------------------------
// Transform

TEST(VertexPathTransform, NonUniformScaleActsAsItsAverage) {
  const PathTransform t{Vec3(1, 2, 3), eng::QuatIdentity(), Vec3(1, 2, 3)};
  VertexPath vp(Wiggle(), t);
  // The scale (1, 2, 3) averages to 2, which applies to all three axes. Every 17th vertex serves
  // as a sample.
  for (int i = 0; i < vp.NumPoints(); i += 17) EXPECT_TRUE(Near(vp.GetPoint(i), vp.localPoints[i] * 2.0f + t.position, 1e-4f));
  // Directions ignore scale and position.
  EXPECT_TRUE(Near(vp.GetTangent(3), vp.localTangents[3], 1e-6f));

  // The new transform replaces the old one and does not add to it, so neither the earlier offset
  // nor the scale of 2 may show. Half a turn about y negates x and z.
  vp.UpdateTransform(PathTransform{Vec3(0.0f), eng::Euler(0, 180, 0), Vec3(1.0f)});
  const Vec3 p = vp.localPoints[5];
  EXPECT_TRUE(Near(vp.GetPoint(5), Vec3(-p.x, p.y, -p.z), 1e-4f));
}

// ---------------------------------------------------------------------------------------------------------
// Normals

TEST(VertexPathNormals, FollowTheRightOfAFlatRoadAndStayPerpendicular) {
  // The S-curve bends both left and right, so a normal that followed the inside of the bend would
  // change sides and make the up check below fail.
  const VertexPath vp(Wiggle(), PathTransform{});
  for (int i = 0; i < vp.NumPoints(); ++i) {
    const Vec3 n = vp.localNormals[i];
    const Vec3 t = vp.localTangents[i];
    EXPECT_NEAR(eng::Magnitude(n), 1.0f, 1e-4f) << i;
    EXPECT_NEAR(n.y, 0.0f, 1e-5f) << i;
    EXPECT_NEAR(eng::Dot(n, t), 0.0f, 1e-4f) << i;
    // Right of travel: up = cross(tangent, normal) points up.
    EXPECT_GT(eng::Cross(t, n).y, 0.99f) << i;
  }
}

TEST(VertexPathNormals, FlatSpacesUseTheCrossProductAndItsFlip) {
  BezierPath xz(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}}, false, PathSpace::xz);
  const VertexPath a(xz, PathTransform{});
  // For a tangent of +x the cross product with up is +z, so the unflipped normal is -z, the
  // right-hand side of travel. Flipping gives +z.
  EXPECT_TRUE(Near(a.localNormals[0], -eng::Cross(a.localTangents[0], Vec3(0, 1, 0)), 1e-6f));
  xz.SetFlipNormals(true);
  const VertexPath b(xz, PathTransform{});
  EXPECT_TRUE(Near(b.localNormals[0], eng::Cross(b.localTangents[0], Vec3(0, 1, 0)), 1e-6f));
  EXPECT_EQ(b.space, PathSpace::xz);
}

TEST(VertexPathNormals, AnchorAnglesTwistTheNormalsTheShortWay) {
  struct Case {
    float startAngle, endAngle, global;
    bool flip;
    float expectedStart, expectedEnd;  // twist of the first and last normal about +x
  };
  // From 350 to 10 the short way is 20 degrees onward, so the end is written as 370 and not as a
  // turn back by 340. The global angle adds to both ends, and a flip adds 180 to both.
  const Case cases[] = {
      {0, 90, 0, false, 0, 90},
      {350, 10, 0, false, 350, 370},
      {0, 0, 45, false, 45, 45},
      {30, 60, 0, true, 30 + 180, 60 + 180},
  };
  for (const Case& c : cases) {
    BezierPath path = Straight(Vec3(0.0f), Vec3(10, 0, 0));
    // The index counts anchors, not points: 0 and 1 are the two ends of the line.
    path.SetAnchorNormalAngle(0, c.startAngle);
    path.SetAnchorNormalAngle(1, c.endAngle);
    path.SetGlobalNormalsAngle(c.global);
    path.SetFlipNormals(c.flip);
    const VertexPath vp(path, PathTransform{});
    ASSERT_EQ(vp.NumPoints(), 2);
    const Vec3 base(0, 0, -1);
    SCOPED_TRACE(::testing::Message() << c.startAngle << " -> " << c.endAngle);
    EXPECT_TRUE(Near(vp.localNormals[0], eng::AngleAxis(c.expectedStart, Vec3(1, 0, 0)) * base, 1e-5f));
    EXPECT_TRUE(Near(vp.localNormals[1], eng::AngleAxis(c.expectedEnd, Vec3(1, 0, 0)) * base, 1e-5f));
  }
}

TEST(VertexPathNormals, ALoopEndsWhereItStartsAndItsTwistIsCorrectedAboveATenthOfADegree) {
  struct Case {
    float height;
    bool corrected;
  };
  // At height 0.3 the frame carried round the loop comes back within a tenth of a degree and is
  // kept as it is; at height 4 it comes back further off and has to be corrected.
  for (const Case c : {Case{0.3f, false}, Case{4.0f, true}}) {
    const VertexPath vp(Loop3D(c.height), PathTransform{});
    const int n = vp.NumPoints();
    SCOPED_TRACE(c.height);
    EXPECT_TRUE(vp.isClosedLoop);
    EXPECT_TRUE(Near(vp.localPoints[n - 1], vp.localPoints[0], 1e-5f));
    // The last vertex lies on the first, so the angle between their normals about the shared
    // tangent is the twist left over at the seam. Only its size matters, not its direction.
    const float mismatch = std::fabs(eng::SignedAngle(vp.localNormals[n - 1], vp.localNormals[0], vp.localTangents[0]));
    if (c.corrected) {
      EXPECT_LT(mismatch, 0.01f);
    } else {
      // Small enough to be left alone, but still there.
      EXPECT_GT(mismatch, 0.01f);
      EXPECT_LE(mismatch, 0.1f);
    }
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(eng::Dot(vp.localNormals[i], vp.localTangents[i]), 0.0f, 1e-3f) << i;
      EXPECT_NEAR(eng::Magnitude(vp.localNormals[i]), 1.0f, 1e-4f) << i;
    }
    // The loop's closing segment makes the closest place wrap round.
    EXPECT_NEAR(vp.GetClosestTimeOnPath(vp.GetPoint(0) + Vec3(0, 0.01f, 0)), 0.0f, 1e-3f);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Degenerate paths

TEST(VertexPathDegenerate, ZeroLengthPathAnswersItsOnePlace) {
  for (int count : {2, 3, 5}) {
    const std::vector<Vec3> same(count, Vec3(1, 2, 3));
    const VertexPath vp(BezierPath(same), PathTransform{});
    SCOPED_TRACE(count);
    ASSERT_GE(vp.NumPoints(), 2);
    EXPECT_EQ(vp.length, 0.0f);
    EXPECT_EQ(vp.times.front(), 0.0f);
    // Times still run from 0 to 1 here, though dividing distance by a length of 0 could not give
    // them.
    EXPECT_EQ(vp.times.back(), 1.0f);
    ExpectAllFinite(vp);
    // Starts at -1 so that the 0 below shows the query wrote it; 7 / 0 would have been infinite.
    float t01 = -1.0f;
    EXPECT_EQ(vp.GetPointAtDistance(7.0f, t01, EOP::Stop), Vec3(1, 2, 3));
    EXPECT_EQ(t01, 0.0f);
    EXPECT_EQ(vp.GetClosestPointOnPath(Vec3(9, 9, 9)), Vec3(1, 2, 3));
    EXPECT_EQ(vp.GetClosestDistanceAlongPath(Vec3(9, 9, 9)), 0.0f);
  }
}

TEST(VertexPathDegenerate, CoincidentVerticesKeepNormalsAndQueriesFinite) {
  // The last segment has no length, so the end is sampled on top of the previous vertex.
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {10, 0, 10}};
  const VertexPath vp(BezierPath(pts), PathTransform{});
  EXPECT_TRUE(Near(vp.localPoints.back(), Vec3(10, 0, 10), 1e-5f));
  ExpectAllFinite(vp);
  // The probe lies past the end in the direction of the last real side, so the answer must be the
  // end of the path, even with two vertices in the same place.
  EXPECT_FLOAT_EQ(vp.GetClosestTimeOnPath(Vec3(10, 0, 30)), 1.0f);
}

TEST(VertexPathDegenerate, PathWithoutPointsStaysAtTheTransformOrigin) {
  eng::LogCapture log;
  const BezierPath empty(std::vector<Vec3>{});
  const VertexPath vp(empty, PathTransform{Vec3(4, 5, 6), eng::QuatIdentity(), Vec3(1.0f)});
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);  // the Bezier path's, then the vertex path's
  EXPECT_EQ(vp.NumPoints(), 2);
  ExpectAllFinite(vp);
  // With no points to sample, both vertices rest at the local origin, so a query at any time gives
  // the transform's position.
  EXPECT_EQ(vp.GetPointAtTime(0.7f), Vec3(4, 5, 6));
  // Covers the constructor that takes a spacing as well. It runs after the error count was
  // checked, so what it logs does not affect that check.
  const VertexPath even(empty, PathTransform{}, 1.0f);
  ExpectAllFinite(even);
}

TEST(VertexPathDegenerate, BrokenTimesCountAsTheStart) {
  const VertexPath vp(Wiggle(), PathTransform{});
  // NaN compares false with everything, and infinity less its own whole part is NaN, so neither
  // could be wrapped or clamped by arithmetic alone. Both must give the first vertex exactly.
  EXPECT_EQ(vp.GetPointAtTime(std::nanf(""), EOP::Stop), vp.GetPoint(0));
  EXPECT_EQ(vp.GetPointAtTime(INFINITY, EOP::Loop), vp.GetPoint(0));
}
