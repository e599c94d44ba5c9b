#include "paths/VertexPathUtility.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "paths/CubicBezierUtility.h"
#include "paths/MathUtility.h"
#include "platform/core/Log.h"

using eng::Vec3;
using Segment = CubicBezierUtility::Segment;

namespace {

constexpr float kMaxDivisions = 1000000.0f;

// The stand-in for a path without points: one place at the origin, so a vertex path can still be built and
// answers every query there.
PathSplitData EmptyPathData() {
  eng::Log::Error("Vertex path built from a path without points: it stays at the origin.");
  PathSplitData data;
  data.vertices = {Vec3(0.0f), Vec3(0.0f)};
  data.tangents = {Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, 1.0f)};
  data.cumulativeLength = {0.0f, 0.0f};
  data.anchorVertexMap = {0};
  data.minMax.AddValue(Vec3(0.0f));
  return data;
}

PathSplitData StartData(const BezierPath& bezierPath) {
  PathSplitData data;
  const Vec3 first = bezierPath.GetPoint(0);
  data.vertices.push_back(first);
  data.tangents.push_back(
      eng::Normalize(CubicBezierUtility::EvaluateCurveDerivative(bezierPath.GetPointsInSegment(0), 0.0f)));
  data.cumulativeLength.push_back(0.0f);
  data.anchorVertexMap.push_back(0);
  data.minMax.AddValue(first);
  return data;
}

// Samples of a segment. A zero-length segment gets none, except the path's last one, which must still
// deliver the path's final point.
int Divisions(const Segment& segment, float accuracy, bool isLastSegment) {
  const float estimatedLength = CubicBezierUtility::EstimateCurveLength(segment);
  const float divisions = std::ceil(estimatedLength * accuracy);
  // Broken points (NaN) give no samples. A step below about a millionth would stall the float time, so
  // giant segments are capped there.
  if (!(divisions >= 0.0f)) return isLastSegment ? 1 : 0;
  const int count = divisions < kMaxDivisions ? static_cast<int>(divisions) : static_cast<int>(kMaxDivisions);
  return isLastSegment ? std::max(count, 1) : count;
}

// What both splits carry from sample to sample: the path built so far, the previous sample and the last
// vertex made.
struct SplitWalk {
  explicit SplitWalk(const BezierPath& bezierPath)
      : data(StartData(bezierPath)), prevPointOnPath(bezierPath.GetPoint(0)), lastAddedPoint(prevPointOnPath) {}

  // Makes the sample at t of the segment a vertex.
  void AddVertex(const Segment& segment, float t, const Vec3& pointOnPath) {
    currentPathLength += eng::Magnitude(lastAddedPoint - pointOnPath);
    data.cumulativeLength.push_back(currentPathLength);
    data.vertices.push_back(pointOnPath);
    data.tangents.push_back(eng::Normalize(CubicBezierUtility::EvaluateCurveDerivative(segment, t)));
    data.minMax.AddValue(pointOnPath);
    dstSinceLastVertex = 0.0f;
    lastAddedPoint = pointOnPath;
  }

  // Hands each segment that gets samples to sampleSegment(segment, increment, isLastSegment), then maps the
  // segment's end anchor to the last vertex made.
  template <typename SampleSegment>
  void ForEachSegment(const BezierPath& bezierPath, float accuracy, SampleSegment&& sampleSegment) {
    const int segmentCount = bezierPath.NumSegments();
    for (int segmentIndex = 0; segmentIndex < segmentCount; ++segmentIndex) {
      const auto segment = bezierPath.GetPointsInSegment(segmentIndex);
      const bool isLastSegment = segmentIndex == segmentCount - 1;
      const int divisions = Divisions(segment, accuracy, isLastSegment);
      if (divisions > 0) sampleSegment(segment, 1.0f / static_cast<float>(divisions), isLastSegment);
      data.anchorVertexMap.push_back(static_cast<int>(data.vertices.size()) - 1);
    }
  }

  PathSplitData data;
  Vec3 prevPointOnPath;
  Vec3 lastAddedPoint;
  float currentPathLength = 0.0f;
  float dstSinceLastVertex = 0.0f;
};

}  // namespace

PathSplitData VertexPathUtility::SplitBezierPathByAngleError(const BezierPath& bezierPath, float maxAngleError,
                                                             float minVertexDst, float accuracy) {
  if (bezierPath.NumSegments() == 0) return EmptyPathData();
  SplitWalk walk(bezierPath);
  walk.ForEachSegment(bezierPath, accuracy, [&](const Segment& segment, float increment, bool isLastSegment) {
    for (float t = increment; t <= 1.0f; t += increment) {
      const bool isLastPointOnPath = t + increment > 1.0f && isLastSegment;
      if (isLastPointOnPath) t = 1.0f;
      const Vec3 pointOnPath = CubicBezierUtility::EvaluateCurve(segment, t);
      const Vec3 nextPointOnPath = CubicBezierUtility::EvaluateCurve(segment, t + increment);

      // 0 where the point lies on a straight line through its neighbours.
      const float localAngle = 180.0f - MathUtility::MinAngle(walk.prevPointOnPath, pointOnPath, nextPointOnPath);
      const float angleFromPrevVertex =
          180.0f - MathUtility::MinAngle(walk.lastAddedPoint, pointOnPath, nextPointOnPath);
      const float angleError = std::max(localAngle, angleFromPrevVertex);

      if (isLastPointOnPath || (angleError > maxAngleError && walk.dstSinceLastVertex >= minVertexDst)) {
        walk.AddVertex(segment, t, pointOnPath);
      } else {
        walk.dstSinceLastVertex += eng::Magnitude(pointOnPath - walk.prevPointOnPath);
      }
      walk.prevPointOnPath = pointOnPath;
    }
  });
  return std::move(walk.data);
}

PathSplitData VertexPathUtility::SplitBezierPathEvenly(const BezierPath& bezierPath, float spacing,
                                                       float accuracy) {
  if (bezierPath.NumSegments() == 0) return EmptyPathData();
  // A spacing of zero would never move past a vertex.
  if (!(spacing > 0.0f)) {
    eng::Log::Warning("Vertex spacing " + std::to_string(spacing) + " is not positive: 0.3 is used.");
    spacing = 0.3f;
  }
  SplitWalk walk(bezierPath);
  walk.ForEachSegment(bezierPath, accuracy, [&](const Segment& segment, float increment, bool isLastSegment) {
    // Set when the path's last point was pulled back: the end must then be sampled again even if the float
    // steps would carry t past 1.
    bool revisitEnd = false;
    for (float t = increment; t <= 1.0f || revisitEnd; t += increment) {
      const bool isLastPointOnPath = (t + increment > 1.0f || revisitEnd) && isLastSegment;
      revisitEnd = false;
      if (isLastPointOnPath) t = 1.0f;
      Vec3 pointOnPath = CubicBezierUtility::EvaluateCurve(segment, t);
      walk.dstSinceLastVertex += eng::Magnitude(pointOnPath - walk.prevPointOnPath);

      if (walk.dstSinceLastVertex > spacing) {
        // Overshot: pull the point back onto the spacing and sample this stretch again.
        const float overshootDst = walk.dstSinceLastVertex - spacing;
        const Vec3 pulledBack = pointOnPath + eng::Normalize(walk.prevPointOnPath - pointOnPath) * overshootDst;
        // Sampling the same stretch again only helps when the point actually moved; otherwise float
        // rounding could keep the same vertex for ever.
        if (pulledBack != walk.prevPointOnPath) {
          t -= increment;
          revisitEnd = isLastPointOnPath;
        }
        pointOnPath = pulledBack;
      }

      if (walk.dstSinceLastVertex >= spacing || isLastPointOnPath) walk.AddVertex(segment, t, pointOnPath);
      walk.prevPointOnPath = pointOnPath;
    }
  });
  return std::move(walk.data);
}
