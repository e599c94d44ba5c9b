/*
 * Checks the cubic curve functions and the min/max accumulator on a few fixed curves. The
 * functions take a curve as four points, start, two controls and end, and keep no state between
 * calls, so the tests can run in any order. Results are compared with values found another way:
 * finite differences for the derivatives, dense sampling for length and bounds, and the original
 * curve for the split halves. The accumulator gathers the samples for the bounds test and has a
 * test of its own at the end.
 */
#include "paths/CubicBezierUtility.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "paths/MinMax3D.h"
#include "paths/PathTestUtil.h"

using eng::Vec3;
using pathtest::Near;
using Segment = CubicBezierUtility::Segment;

namespace {
// Along this curve x rises throughout, while y turns at t = 0.25 and 0.75 and z near 0.15 and
// 0.74, so the extreme and bounds tests have turning points inside the range.
const Segment kCurve{Vec3(0, 0, 0), Vec3(1, 3, -1), Vec3(4, -2, 2), Vec3(5, 1, 0)};
}

TEST(CubicBezier, EvaluatesTheBernsteinFormAndClampsTime) {
  EXPECT_EQ(CubicBezierUtility::EvaluateCurve(kCurve, 0.0f), kCurve[0]);
  EXPECT_EQ(CubicBezierUtility::EvaluateCurve(kCurve, 1.0f), kCurve[3]);
  EXPECT_EQ(CubicBezierUtility::EvaluateCurve(kCurve, -3.0f), kCurve[0]);
  EXPECT_EQ(CubicBezierUtility::EvaluateCurve(kCurve, 7.0f), kCurve[3]);
  // t = 0.5: (a1 + 3 c1 + 3 c2 + a2) / 8.
  EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurve(kCurve, 0.5f),
                   (kCurve[0] + 3.0f * kCurve[1] + 3.0f * kCurve[2] + kCurve[3]) / 8.0f, 1e-6f));
  EXPECT_EQ(CubicBezierUtility::EvaluateCurve(kCurve[0], kCurve[1], kCurve[2], kCurve[3], 0.3f),
            CubicBezierUtility::EvaluateCurve(kCurve, 0.3f));
}

TEST(CubicBezier, DerivativesMatchFiniteDifferences) {
  const float h = 1e-3f;
  // The times stay more than h away from 0 and 1. Evaluation clamps time, so a difference taken
  // across an end would use a shortened step and give too small a slope.
  for (float t : {0.1f, 0.35f, 0.5f, 0.8f}) {
    const Vec3 slope = (CubicBezierUtility::EvaluateCurve(kCurve, t + h) - CubicBezierUtility::EvaluateCurve(kCurve, t - h)) /
                       (2.0f * h);
    EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurveDerivative(kCurve, t), slope, 2e-3f)) << t;
    const Vec3 bend = (CubicBezierUtility::EvaluateCurveDerivative(kCurve, t + h) -
                       CubicBezierUtility::EvaluateCurveDerivative(kCurve, t - h)) /
                      (2.0f * h);
    EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurveSecondDerivative(kCurve, t), bend, 2e-2f)) << t;
  }
  // End tangents point at the controls.
  EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurveDerivative(kCurve, 0.0f), 3.0f * (kCurve[1] - kCurve[0]), 1e-6f));
  EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurveDerivative(kCurve, 1.0f), 3.0f * (kCurve[3] - kCurve[2]), 1e-6f));
}

TEST(CubicBezier, NormalIsAUnitVectorAcrossTheTangentInTheBendingPlane) {
  const Segment arc{Vec3(0, 0, 0), Vec3(0, 0, 5), Vec3(5, 0, 10), Vec3(10, 0, 10)};  // bends right, in y = 0
  for (float t : {0.2f, 0.5f, 0.7f}) {
    const Vec3 n = CubicBezierUtility::Normal(arc, t);
    EXPECT_NEAR(eng::Magnitude(n), 1.0f, 1e-5f);
    EXPECT_NEAR(eng::Dot(n, CubicBezierUtility::EvaluateCurveDerivative(arc, t)), 0.0f, 1e-4f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
  }
  // A straight segment has no bending plane.
  const Segment line{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
  // With evenly spaced controls on a line the second derivative is zero, so there is no direction
  // to normalise and the result is the zero vector.
  EXPECT_EQ(CubicBezierUtility::Normal(line, 0.5f), Vec3(0.0f));
}

TEST(CubicBezier, SplitHalvesTraceTheOriginal) {
  const float t = 0.3f;
  const auto halves = CubicBezierUtility::SplitCurve(kCurve, t);
  EXPECT_EQ(halves[0][0], kCurve[0]);
  EXPECT_EQ(halves[1][3], kCurve[3]);
  // The shared point must match exactly, or a path made of both halves would have a gap there.
  EXPECT_EQ(halves[0][3], halves[1][0]);
  for (float u = 0.0f; u <= 1.0f; u += 0.1f) {
    EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurve(halves[0], u), CubicBezierUtility::EvaluateCurve(kCurve, u * t), 1e-5f));
    EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurve(halves[1], u),
                     CubicBezierUtility::EvaluateCurve(kCurve, t + u * (1.0f - t)), 1e-5f));
  }
}

TEST(CubicBezier, LengthEstimateIsChordPlusHalfTheControlPolygon) {
  const Segment line{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(3, 0, 0), Vec3(4, 0, 0)};
  // The estimate is 6 although the line is 4 long, so it's an upper estimate and not a
  // measurement.
  EXPECT_FLOAT_EQ(CubicBezierUtility::EstimateCurveLength(line), 4.0f + 4.0f / 2.0f);
  // Never shorter than the curve.
  float length = 0.0f;
  for (int i = 0; i < 1000; ++i)
    length += eng::Distance(CubicBezierUtility::EvaluateCurve(kCurve, i / 1000.0f),
                            CubicBezierUtility::EvaluateCurve(kCurve, (i + 1) / 1000.0f));
  // The control polygon is about 13.62 long and the chord about 5.10, which gives an estimate near
  // 11.91.
  EXPECT_GT(CubicBezierUtility::EstimateCurveLength(kCurve), length);
}

TEST(CubicBezier, ExtremeTimesAreWhereACoordinateTurns) {
  const auto times = CubicBezierUtility::ExtremePointTimes(kCurve);
  ASSERT_FALSE(times.empty());
  // Each coordinate's derivative is a quadratic with at most two roots, so three coordinates give
  // at most six times.
  EXPECT_LE(times.size(), 6u);
  for (float t : times) {
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 1.0f);
    const Vec3 d = CubicBezierUtility::EvaluateCurveDerivative(kCurve, t);
    // One coordinate turning is enough, so the smallest slope is tested: at t = 0.25 the y slope
    // is 0 while the x slope is 5.25.
    const float smallest = std::min({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    EXPECT_LT(smallest, 1e-3f) << t;
  }
  // x rises steadily; y turns twice (up, then down, then up); z turns twice.
  const Segment flatX{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
  EXPECT_TRUE(CubicBezierUtility::ExtremePointTimes(flatX).empty());  // linear derivative: no times
}

TEST(CubicBezier, SegmentBoundsEncloseEverySample) {
  // The controls reach from -2 to 3 in y, but the curve itself stays between 0 and 1, so a box
  // around the four points would fail here.
  const Bounds b = CubicBezierUtility::CalculateSegmentBounds(kCurve);
  MinMax3D sampled;
  for (int i = 0; i <= 2000; ++i) sampled.AddValue(CubicBezierUtility::EvaluateCurve(kCurve, i / 2000.0f));
  EXPECT_TRUE(Near(b.min(), sampled.Min, 1e-4f));
  EXPECT_TRUE(Near(b.max(), sampled.Max, 1e-4f));
}

TEST(MinMax3DTest, TracksEachComponentSeparately) {
  MinMax3D m;
  // The range starts inverted, with the largest float as minimum and its negative as maximum, so
  // the first value added replaces both.
  EXPECT_EQ(m.Min, Vec3(3.4028235e38f));
  EXPECT_EQ(m.Max, Vec3(-3.4028235e38f));
  m.AddValue(Vec3(1, -2, 3));
  m.AddValue(Vec3(-1, 5, 2));
  EXPECT_EQ(m.Min, Vec3(-1, -2, 2));
  EXPECT_EQ(m.Max, Vec3(1, 5, 3));
  const Bounds b = m.ToBounds();
  // The centre is the midpoint of the extremes and the size their difference; in y, (-2 + 5) / 2 =
  // 1.5 and 5 - (-2) = 7.
  EXPECT_EQ(b.center, Vec3(0, 1.5f, 2.5f));
  EXPECT_EQ(b.size, Vec3(2, 7, 1));
}
