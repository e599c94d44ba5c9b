#pragma once
// Maths of one cubic Bezier segment given by its anchors a1, a2 and controls c1, c2. Every evaluating
// function clamps t to [0, 1].
#include <array>
#include <vector>

#include "paths/Bounds.h"
#include "platform/core/Math.h"

class CubicBezierUtility {
 public:
  using Segment = std::array<eng::Vec3, 4>;

  static eng::Vec3 EvaluateCurve(const Segment& points, float t);
  static eng::Vec3 EvaluateCurve(const eng::Vec3& a1, const eng::Vec3& c1, const eng::Vec3& c2,
                                 const eng::Vec3& a2, float t);

  static eng::Vec3 EvaluateCurveDerivative(const Segment& points, float t);
  static eng::Vec3 EvaluateCurveDerivative(const eng::Vec3& a1, const eng::Vec3& c1, const eng::Vec3& c2,
                                           const eng::Vec3& a2, float t);

  static eng::Vec3 EvaluateCurveSecondDerivative(const Segment& points, float t);
  static eng::Vec3 EvaluateCurveSecondDerivative(const eng::Vec3& a1, const eng::Vec3& c1,
                                                 const eng::Vec3& c2, const eng::Vec3& a2, float t);

  static eng::Vec3 Normal(const Segment& points, float t);
  static eng::Vec3 Normal(const eng::Vec3& a1, const eng::Vec3& c1, const eng::Vec3& c2, const eng::Vec3& a2,
                          float t);

  static Bounds CalculateSegmentBounds(const eng::Vec3& p0, const eng::Vec3& p1, const eng::Vec3& p2,
                                       const eng::Vec3& p3);
  static Bounds CalculateSegmentBounds(const Segment& points);

  // The two halves [p0, q1, r1, m] and [m, r2, q3, p3] of de Casteljau's construction at t.
  static std::array<Segment, 2> SplitCurve(const Segment& points, float t);

  // Chord plus half the control polygon: cheap and always at least the curve's length.
  static float EstimateCurveLength(const eng::Vec3& p0, const eng::Vec3& p1, const eng::Vec3& p2,
                                   const eng::Vec3& p3);
  static float EstimateCurveLength(const Segment& points);

  // Times in [0, 1] where one coordinate of the curve is stationary, axis by axis (x, y, z); up to six,
  // repeats kept.
  static std::vector<float> ExtremePointTimes(const eng::Vec3& p0, const eng::Vec3& p1, const eng::Vec3& p2,
                                              const eng::Vec3& p3);
  static std::vector<float> ExtremePointTimes(const Segment& points);

 private:
  // Roots in [0, 1] of a t^2 + b t + c, appended to `times`.
  static void StationaryPointTimes(float a, float b, float c, std::vector<float>& times);
};
