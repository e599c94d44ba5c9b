/*
 * Evaluates, splits and measures a single cubic Bezier segment without keeping any state. The
 * overloads taking a Segment unpack it and forward to the four-point versions. Normals combine the
 * first and second derivatives, while segment bounds evaluate the curve at the times where a
 * coordinate's derivative is zero.
 */
#include "paths/CubicBezierUtility.h"

#include <cmath>

#include "paths/MinMax3D.h"

using eng::Vec3;

Vec3 CubicBezierUtility::EvaluateCurve(const Segment& p, float t) { return EvaluateCurve(p[0], p[1], p[2], p[3], t); }

Vec3 CubicBezierUtility::EvaluateCurve(const Vec3& a1, const Vec3& c1, const Vec3& c2, const Vec3& a2, float t) {
  t = eng::Clamp01(t);
  const float u = 1.0f - t;
  // The weights add up to 1 for any t; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  return u * u * u * a1 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * a2;
}

Vec3 CubicBezierUtility::EvaluateCurveDerivative(const Segment& p, float t) {
  return EvaluateCurveDerivative(p[0], p[1], p[2], p[3], t);
}

Vec3 CubicBezierUtility::EvaluateCurveDerivative(const Vec3& a1, const Vec3& c1, const Vec3& c2, const Vec3& a2,
                                                 float t) {
  t = eng::Clamp01(t);
  const float u = 1.0f - t;
  // The result is not normalised, so its length is the speed along t. At t = 0 it is 3 * (c1 -
  // a1), which is zero when the control lies on its anchor.
  return 3.0f * u * u * (c1 - a1) + 6.0f * u * t * (c2 - c1) + 3.0f * t * t * (a2 - c2);
}

Vec3 CubicBezierUtility::EvaluateCurveSecondDerivative(const Segment& p, float t) {
  return EvaluateCurveSecondDerivative(p[0], p[1], p[2], p[3], t);
}

Vec3 CubicBezierUtility::EvaluateCurveSecondDerivative(const Vec3& a1, const Vec3& c1, const Vec3& c2,
                                                       const Vec3& a2, float t) {
  t = eng::Clamp01(t);
  return 6.0f * (1.0f - t) * (c2 - 2.0f * c1 + a1) + 6.0f * t * (a2 - 2.0f * c2 + c1);
}

Vec3 CubicBezierUtility::Normal(const Segment& p, float t) { return Normal(p[0], p[1], p[2], p[3], t); }

Vec3 CubicBezierUtility::Normal(const Vec3& a1, const Vec3& c1, const Vec3& c2, const Vec3& a2, float t) {
  const Vec3 tangent = EvaluateCurveDerivative(a1, c1, c2, a2, t);
  const Vec3 second = EvaluateCurveSecondDerivative(a1, c1, c2, a2, t);
  // The double cross product gives a vector in the plane of the bend, at right angles to the
  // tangent and on the outer side. With tangent (1, 0, 0) and second derivative (0, 1, 0) the
  // result is (0, -1, 0).
  return eng::Normalize(eng::Cross(eng::Cross(second, tangent), tangent));
}

Bounds CubicBezierUtility::CalculateSegmentBounds(const Segment& p) {
  return CalculateSegmentBounds(p[0], p[1], p[2], p[3]);
}

Bounds CubicBezierUtility::CalculateSegmentBounds(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  MinMax3D minMax;
  minMax.AddValue(p0);
  minMax.AddValue(p3);
  for (float t : ExtremePointTimes(p0, p1, p2, p3)) minMax.AddValue(EvaluateCurve(p0, p1, p2, p3, t));
  return minMax.ToBounds();
}

std::array<CubicBezierUtility::Segment, 2> CubicBezierUtility::SplitCurve(const Segment& p, float t) {
  // Repeated interpolation, with m shared by both halves. For one coordinate 0, 4, 4, 0 at t = 0.5
  // the q values are 2, 4, 2, both r values are 3 and m is 3, giving 0, 2, 3, 3 and 3, 3, 2, 0.
  const Vec3 q1 = eng::Lerp(p[0], p[1], t);
  const Vec3 q2 = eng::Lerp(p[1], p[2], t);
  const Vec3 q3 = eng::Lerp(p[2], p[3], t);
  const Vec3 r1 = eng::Lerp(q1, q2, t);
  const Vec3 r2 = eng::Lerp(q2, q3, t);
  const Vec3 m = eng::Lerp(r1, r2, t);
  return {Segment{p[0], q1, r1, m}, Segment{m, r2, q3, p[3]}};
}

float CubicBezierUtility::EstimateCurveLength(const Segment& p) { return EstimateCurveLength(p[0], p[1], p[2], p[3]); }

float CubicBezierUtility::EstimateCurveLength(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const float controlNetLength = eng::Distance(p0, p1) + eng::Distance(p1, p2) + eng::Distance(p2, p3);
  return eng::Distance(p0, p3) + controlNetLength / 2.0f;
}

std::vector<float> CubicBezierUtility::ExtremePointTimes(const Segment& p) {
  return ExtremePointTimes(p[0], p[1], p[2], p[3]);
}

std::vector<float> CubicBezierUtility::ExtremePointTimes(const Vec3& p0, const Vec3& p1, const Vec3& p2,
                                                         const Vec3& p3) {
  // Coefficients of the derivative, a quadratic per axis.
  const Vec3 a = 3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3);
  const Vec3 b = 6.0f * (p0 - 2.0f * p1 + p2);
  const Vec3 c = 3.0f * (p1 - p0);
  std::vector<float> times;
  // Three axes with at most two roots each.
  times.reserve(6);
  for (int axis = 0; axis < 3; ++axis) StationaryPointTimes(a[axis], b[axis], c[axis], times);
  return times;
}

void CubicBezierUtility::StationaryPointTimes(float a, float b, float c, std::vector<float>& times) {
  // A linear derivative yields no times, as the curve's extremes are then its end points.
  if (a == 0.0f) return;
  const float discriminant = b * b - 4.0f * a * c;
  if (discriminant < 0.0f) return;
  const float s = std::sqrt(discriminant);
  // For a = 16, b = -16, c = 3 the discriminant is 64, so the times are 0.75 and then 0.25; the
  // list is not sorted.
  const float t1 = (s - b) / (2.0f * a);
  if (t1 >= 0.0f && t1 <= 1.0f) times.push_back(t1);
  // A zero discriminant means both roots coincide, so the time is added once: 12, -12, 3 gives
  // just 0.5.
  if (discriminant != 0.0f) {
    const float t2 = (-b - s) / (2.0f * a);
    if (t2 >= 0.0f && t2 <= 1.0f) times.push_back(t2);
  }
}
