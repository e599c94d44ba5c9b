/*
 * Samples a Bezier curve into vertices once, then answers queries about points, directions,
 * normals and nearest places on it. Every public constructor ends in Build, which derives times
 * and normals in local space without seeing the pose. Time queries go through
 * CalculatePercentOnPathData, distance queries first become times, and nearest-place queries go
 * through CalculateClosestPointOnPathData. Each search yields two vertex indices and a fraction,
 * used to blend per-vertex values. The pose is read from GetTransform at query time, so moving the
 * path needs no rebuild.
 */
#include "paths/VertexPath.h"

#include <cmath>
#include <string>

#include "paths/MathUtility.h"
#include "paths/VertexPathUtility.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"

using eng::Quat;
using eng::Vec3;

// ---------------------------------------------------------------------------------------------------------
// Construction

VertexPath::VertexPath(const BezierPath& bezierPath, const PathTransform& transform)
    : VertexPath(bezierPath, transform, 0.3f, 0.0f) {}

VertexPath::VertexPath(const BezierPath& bezierPath, const PathTransform& transform, float maxAngleError,
                       float minVertexDst)
    : VertexPath(transform, Build(bezierPath, VertexPathUtility::SplitBezierPathByAngleError(
                                                  bezierPath, maxAngleError, minVertexDst, accuracy))) {}

// The spacing is raised to the minimum before splitting: 0.1 becomes 0.3, and a zero or negative
// spacing never reaches the splitter.
VertexPath::VertexPath(const BezierPath& bezierPath, const PathTransform& transform, float vertexSpacing)
    : VertexPath(transform, Build(bezierPath, VertexPathUtility::SplitBezierPathEvenly(
                                                  bezierPath, std::max(minVertexSpacing, vertexSpacing),
                                                  accuracy))) {}

VertexPath::VertexPath(const BezierPath& bezierPath, const eng::Transform& transform)
    : VertexPath(bezierPath, PoseOf(transform)) {
  // The delegated constructor has already stored the current pose in _transform, which remains the
  // fallback once this reference no longer resolves.
  _liveTransform = eng::Ref<const eng::Transform>(&transform);
}

VertexPath::VertexPath(const BezierPath& bezierPath, const eng::Transform& transform, float maxAngleError,
                       float minVertexDst)
    : VertexPath(bezierPath, PoseOf(transform), maxAngleError, minVertexDst) {
  _liveTransform = eng::Ref<const eng::Transform>(&transform);
}

VertexPath::VertexPath(const BezierPath& bezierPath, const eng::Transform& transform, float vertexSpacing)
    : VertexPath(bezierPath, PoseOf(transform), vertexSpacing) {
  _liveTransform = eng::Ref<const eng::Transform>(&transform);
}

// The const members can be set only in this initialiser list, so Build finishes all computation
// first and its vectors are moved in without copying.
VertexPath::VertexPath(const PathTransform& transform, Built&& built)
    : space(built.space),
      isClosedLoop(built.isClosedLoop),
      localPoints(std::move(built.localPoints)),
      localTangents(std::move(built.localTangents)),
      localNormals(std::move(built.localNormals)),
      times(std::move(built.times)),
      length(built.length),
      cumulativeLengthAtEachVertex(std::move(built.cumulativeLength)),
      bounds(built.bounds),
      up(built.up),
      _transform(transform) {}

// Needs at least one vertex, since the total length is the last cumulative entry. The pose is not
// passed in, so scaling the transform later leaves length and times unchanged.
VertexPath::Built VertexPath::Build(const BezierPath& bezierPath, PathSplitData&& data) {
  Built built;
  built.space = bezierPath.Space();
  built.isClosedLoop = bezierPath.IsClosed();

  const int n = static_cast<int>(data.vertices.size());
  built.length = data.cumulativeLength[n - 1];
  built.bounds = data.minMax.ToBounds();
  built.up = Vec3(0.0f, 1.0f, 0.0f);

  built.times.resize(n);
  for (int i = 0; i < n; ++i) {
    // A path of zero length has no distances to divide; its times follow the vertex order instead.
    built.times[i] = built.length > 0.0f ? data.cumulativeLength[i] / built.length
                                         : static_cast<float>(i) / static_cast<float>(n - 1);
  }
  // Must run before the moves below, because it still reads the vertices and tangents in data, and
  // after space, isClosedLoop and up are set in built.
  ComputeNormals(bezierPath, data, built);
  built.localPoints = std::move(data.vertices);
  built.localTangents = std::move(data.tangents);
  built.cumulativeLength = std::move(data.cumulativeLength);
  return built;
}

void VertexPath::ComputeNormals(const BezierPath& bezierPath, const PathSplitData& data, Built& built) {
  const std::vector<Vec3>& points = data.vertices;
  const std::vector<Vec3>& tangents = data.tangents;
  const int n = static_cast<int>(points.size());
  std::vector<Vec3>& normals = built.localNormals;
  normals.resize(n);

  if (built.space != PathSpace::xyz) {
    // Swapping cross product operands negates the result, so the unflipped sign of -1 gives up x
    // tangent, the same side as the 3D branch starts from. A tangent (0,0,1) yields (1,0,0). This
    // branch returns early, so anchor and global normal angles have no effect here.
    const float sign = bezierPath.FlipNormals() ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) normals[i] = eng::Cross(tangents[i], built.up) * sign;
    return;
  }

  // Rotation-minimising frames by double reflection, carrying r from vertex to vertex.
  Vec3 r = built.up;
  for (int i = 0; i < n; ++i) {
    if (i == 0) {
      normals[0] = eng::Normalize(eng::Cross(r, tangents[0]));
      continue;
    }
    Vec3 s1 = points[i] - points[i - 1];
    float c1 = eng::Dot(s1, s1);
    if (c1 == 0.0f) {
      // Coincident vertices: reflect through the tangent's plane instead, the limit of a vanishing step.
      s1 = tangents[i - 1];
      c1 = eng::Dot(s1, s1);
    }
    Vec3 rL = r;
    Vec3 tL = tangents[i - 1];
    if (c1 != 0.0f) {
      // First reflection, across the plane halfway between the two vertices. On a straight step s1
      // = (0,0,2) with tangent (0,0,1), c1 is 4, r = (0,1,0) stays as it is and the tangent
      // becomes (0,0,-1).
      rL = r - (2.0f * s1 / c1) * eng::Dot(s1, r);
      tL = tangents[i - 1] - (2.0f * s1 / c1) * eng::Dot(s1, tangents[i - 1]);
    }
    const Vec3 s2 = tangents[i] - tL;
    const float c2 = eng::Dot(s2, s2);
    // The second reflection carries tL onto the current tangent and takes r along, which undoes
    // the mirroring without adding roll. In the straight example r is again (0,1,0). When tL
    // already equals the tangent, c2 is zero and the division is skipped.
    r = c2 != 0.0f ? rL - (2.0f * s2 / c2) * eng::Dot(s2, rL) : rL;
    normals[i] = eng::Normalize(eng::Cross(r, tangents[i]));
  }

  // A loop's frame need not meet itself: spread the twist error evenly along it.
  if (built.isClosedLoop && n > 1) {
    const float errorAngle = eng::SignedAngle(normals[n - 1], normals[0], tangents[0]);
    if (std::fabs(errorAngle) > 0.1f) {
      for (int i = 1; i < n; ++i) {
        // Vertex 0 stays fixed and the last vertex takes the full correction. An error of 30 over
        // four vertices turns them by 0, 10, 20 and 30, so no single step shows a visible jump.
        const float angle = errorAngle * static_cast<float>(i) / static_cast<float>(n - 1);
        normals[i] = eng::AngleAxis(angle, tangents[i]) * normals[i];
      }
    }
  }

  // Designer twist per anchor, interpolated the short way between neighbouring anchors.
  const int anchorEntries = static_cast<int>(data.anchorVertexMap.size());
  const float flip = bezierPath.FlipNormals() ? -1.0f : 1.0f;
  for (int anchorIndex = 0; anchorIndex < anchorEntries - 1; ++anchorIndex) {
    // On a loop the last segment ends at the first anchor: with 4 segments, the anchor after index
    // 3 is 0.
    const int nextAnchorIndex = bezierPath.IsClosed() ? (anchorIndex + 1) % bezierPath.NumSegments() : anchorIndex + 1;
    const float startAngle = bezierPath.GetAnchorNormalAngle(anchorIndex) + bezierPath.GlobalNormalsAngle();
    const float endAngle = bezierPath.GetAnchorNormalAngle(nextAnchorIndex) + bezierPath.GlobalNormalsAngle();
    const float deltaAngle = eng::DeltaAngle(startAngle, endAngle);

    const int startVertexIndex = data.anchorVertexMap[anchorIndex];
    const int endVertexIndex = data.anchorVertexMap[anchorIndex + 1];
    int count = endVertexIndex - startVertexIndex;
    // Each segment leaves its end vertex to the next one, so no vertex is twisted or flipped
    // twice; the last segment has no successor and includes its own. With a map of 0, 4, 9 the
    // ranges are 0 to 3 and 4 to 9.
    if (anchorIndex == anchorEntries - 2) count += 1;
    for (int k = 0; k < count; ++k) {
      const int vertexIndex = startVertexIndex + k;
      // The last vertex of the range gets the full end angle, the same angle the next segment
      // starts from. A range of one vertex would divide zero by zero, so it takes the end angle
      // directly.
      const float f = count == 1 ? 1.0f : static_cast<float>(k) / static_cast<float>(count - 1);
      const float angle = startAngle + deltaAngle * f;
      normals[vertexIndex] = eng::AngleAxis(angle, tangents[vertexIndex]) * normals[vertexIndex] * flip;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Transform

PathTransform VertexPath::PoseOf(const eng::Transform& transform) {
  return PathTransform{transform.position(), transform.rotation(), transform.lossyScale()};
}

void VertexPath::UpdateTransform(const PathTransform& transform) {
  _transform = transform;
  // GetTransform prefers a live transform, so without this reset the pose just given would be
  // ignored.
  _liveTransform.Reset();
}

void VertexPath::UpdateTransform(const eng::Transform& transform) {
  _transform = PoseOf(transform);
  _liveTransform = eng::Ref<const eng::Transform>(&transform);
}

PathTransform VertexPath::GetTransform() const {
  // The live pose is not written back to _transform, so the fallback does not follow later
  // movement.
  if (const eng::Transform* live = _liveTransform.Get()) return PoseOf(*live);
  return _transform;
}

// ---------------------------------------------------------------------------------------------------------
// Vertices

int VertexPath::CheckedIndex(int index, const char* operation) const {
  // With 5 vertices, index 7 is logged and becomes 4, and -1 becomes 0. The operation text only
  // names the caller in the log.
  if (index >= 0 && index < NumPoints()) return index;
  eng::Log::Error(std::string("VertexPath.") + operation + ": vertex index " + std::to_string(index) +
                  " is outside the path's " + std::to_string(NumPoints()) + " vertices.");
  return eng::Clamp(index, 0, NumPoints() - 1);
}

// Takes the pose as an argument so a caller can fetch it once for several vertices. The index is
// not checked here.
Vec3 VertexPath::WorldPoint(int index, const PathTransform& pose) const {
  return MathUtility::TransformPoint(localPoints[index], pose, space);
}

Vec3 VertexPath::GetPoint(int index) const { return WorldPoint(CheckedIndex(index, "GetPoint"), GetTransform()); }

Vec3 VertexPath::GetTangent(int index) const {
  return MathUtility::TransformDirection(localTangents[CheckedIndex(index, "GetTangent")], GetTransform(), space);
}

Vec3 VertexPath::GetNormal(int index) const {
  return MathUtility::TransformDirection(localNormals[CheckedIndex(index, "GetNormal")], GetTransform(), space);
}

// ---------------------------------------------------------------------------------------------------------
// Queries by time and distance

namespace {

// A per-vertex value (local point, tangent, normal, time or length) between the two vertices around a place
// on the path.
template <typename T>
T Interpolate(const std::vector<T>& perVertex, const TimeOnPathData& data) {
  // The blend is not renormalised: halfway between the directions (1,0,0) and (0,0,1) lies
  // (0.5,0,0.5), of length about 0.71.
  return eng::Lerp(perVertex[data.previousIndex], perVertex[data.nextIndex], data.percentBetweenIndices);
}

}  // namespace

Vec3 VertexPath::GetPointAtTime(float t, EndOfPathInstruction instruction) const {
  const TimeOnPathData data = CalculatePercentOnPathData(t, instruction);
  const PathTransform pose = GetTransform();
  return eng::Lerp(WorldPoint(data.previousIndex, pose), WorldPoint(data.nextIndex, pose),
                   data.percentBetweenIndices);
}

Vec3 VertexPath::GetPointAtDistance(float dst, EndOfPathInstruction instruction) const {
  return GetPointAtTime(TimeAtDistance(dst), instruction);
}

Vec3 VertexPath::GetPointAtDistance(float dst, float& time01, EndOfPathInstruction instruction) const {
  // Kept unwrapped so callers can tell when the end has been passed: on a length of 20, distance
  // 25 gives 1.25. SuivPathFollower switches paths when this value exceeds 1.
  time01 = TimeAtDistance(dst);
  return GetPointAtTime(time01, instruction);
}

Vec3 VertexPath::GetDirection(float t, EndOfPathInstruction instruction) const {
  const TimeOnPathData data = CalculatePercentOnPathData(t, instruction);
  const Vec3 dir = Interpolate(localTangents, data);
  return MathUtility::TransformDirection(dir, GetTransform(), space);
}

Vec3 VertexPath::GetDirectionAtDistance(float dst, EndOfPathInstruction instruction) const {
  return GetDirection(TimeAtDistance(dst), instruction);
}

Vec3 VertexPath::GetNormal(float t, EndOfPathInstruction instruction) const {
  const TimeOnPathData data = CalculatePercentOnPathData(t, instruction);
  const Vec3 normal = Interpolate(localNormals, data);
  return MathUtility::TransformDirection(normal, GetTransform(), space);
}

Vec3 VertexPath::GetNormalAtDistance(float dst, EndOfPathInstruction instruction) const {
  return GetNormal(TimeAtDistance(dst), instruction);
}

Quat VertexPath::GetRotation(float t, EndOfPathInstruction instruction) const {
  const TimeOnPathData data = CalculatePercentOnPathData(t, instruction);
  const Vec3 direction = Interpolate(localTangents, data);
  const Vec3 normal = Interpolate(localNormals, data);
  const PathTransform pose = GetTransform();
  // The path normal serves as the up direction. On a flat path it points sideways, so the rotation
  // lies on its side; SuivPathFollower adds a 90 degree roll to its result.
  return eng::LookRotation(MathUtility::TransformDirection(direction, pose, space),
                           MathUtility::TransformDirection(normal, pose, space));
}

Quat VertexPath::GetRotationAtDistance(float dst, EndOfPathInstruction instruction) const {
  return GetRotation(TimeAtDistance(dst), instruction);
}

// Direction (0,0,1) and normal (1,0,0) give (0,1,0). Flipped normals reverse the result.
Vec3 VertexPath::GetUp(float t, EndOfPathInstruction instruction) const {
  const TimeOnPathData data = CalculatePercentOnPathData(t, instruction);
  const Vec3 direction = Interpolate(localTangents, data);
  const Vec3 normal = Interpolate(localNormals, data);
  return MathUtility::TransformDirection(eng::Cross(direction, normal), GetTransform(), space);
}

Vec3 VertexPath::GetPointAtDistanceModePingPong(float dst, float height, float step,
                                                EndOfPathInstruction instruction) const {
  const float t = TimeAtDistance(dst);
  // The absolute value folds the negative half of the sine upwards, so a sine of -0.5 at height 2
  // lifts by 1. Only the base point obeys the instruction: the up direction is looked up with
  // Loop, and the phase comes from the unwrapped distance.
  return GetPointAtTime(t, instruction) +
         GetUp(t, EndOfPathInstruction::Loop) * height * std::fabs(eng::Sin(dst * step));
}

Vec3 VertexPath::GetPointAtDistanceModePingPong(float dst, float height, float step, float& time01,
                                                EndOfPathInstruction instruction) const {
  time01 = TimeAtDistance(dst);
  return GetPointAtDistanceModePingPong(dst, height, step, instruction);
}

TimeOnPathData VertexPath::CalculatePercentOnPathData(float t, EndOfPathInstruction instruction) const {
  // A broken time (NaN, infinite) would index nothing sensible; it counts as the start.
  if (!std::isfinite(t)) t = 0.0f;
  switch (instruction) {
    case EndOfPathInstruction::Loop:
      // Shifts negative times into range first, because fmod keeps the sign: -0.25 becomes 0.75. A
      // time of exactly 1 wraps to 0, so Loop answers with the start even on an open path.
      if (t < 0.0f) t += std::ceil(std::fabs(t));
      t = std::fmod(t, 1.0f);
      break;
    case EndOfPathInstruction::Reverse:
      // A triangle wave of period 2: 1.25 gives 0.75 on the way back, 2 gives 0 again, and -0.25
      // gives 0.25.
      t = 1.0f - std::fabs((t - 2.0f * std::floor(t / 2.0f)) - 1.0f);
      break;
    case EndOfPathInstruction::Stop:
      t = eng::Clamp01(t);
      break;
  }

  const int n = NumPoints();
  int prevIndex = 0;
  int nextIndex = n - 1;
  // The first probe assumes evenly spaced vertices, which lands near the answer when they are;
  // later probes halve the remaining range.
  int i = eng::Clamp(eng::RoundToInt(t * static_cast<float>(n - 1)), 0, n - 1);
  while (true) {
    // Narrows to neighbours with times[prevIndex] < t <= times[nextIndex]. For times 0, 0.1, 0.2,
    // 0.7, 1 and t = 0.6, the probe at 2 raises prevIndex, the probe at 3 lowers nextIndex, and
    // the fraction is 0.4 / 0.5 = 0.8.
    if (t <= times[i]) {
      nextIndex = i;
    } else {
      prevIndex = i;
    }
    i = (nextIndex + prevIndex) / 2;
    if (nextIndex - prevIndex <= 1) break;
  }

  const float span = times[nextIndex] - times[prevIndex];
  // The span is zero when both indices meet, as at t = 0, or when the two vertices coincide; the
  // earlier vertex is then used.
  const float percent = span == 0.0f ? 0.0f : eng::Clamp01((t - times[prevIndex]) / span);
  return TimeOnPathData{prevIndex, nextIndex, percent};
}

// ---------------------------------------------------------------------------------------------------------
// Closest place

TimeOnPathData VertexPath::CalculateClosestPointOnPathData(const Vec3& localPoint) const {
  const int n = NumPoints();
  // Starts at the largest float so that a real distance replaces it. An open path with a single
  // vertex has no segment to test; both indices then stay 0 and the answer is that vertex.
  float minSqrDst = 3.4028235e38f;
  Vec3 closestPoint = localPoints[0];
  int closestSegmentIndexA = 0;
  int closestSegmentIndexB = 0;

  for (int i = 0; i < n; ++i) {
    int nextI = i + 1;
    if (nextI >= n) {
      // An open path has no segment after its last vertex, while a loop also tests the one back to
      // vertex 0. A hit there returns a nextIndex smaller than previousIndex.
      if (!isClosedLoop) break;
      nextI = 0;
    }
    const Vec3 closestPointOnSegment =
        MathUtility::ClosestPointOnLineSegment(localPoint, localPoints[i], localPoints[nextI]);
    const float sqrDst = eng::SqrMagnitude(localPoint - closestPointOnSegment);
    if (sqrDst < minSqrDst) {  // strictly: the earliest of equally near segments wins
      minSqrDst = sqrDst;
      closestPoint = closestPointOnSegment;
      closestSegmentIndexA = i;
      closestSegmentIndexB = nextI;
    }
  }

  // The place is returned as a fraction of its segment, so one search serves points, times and
  // lengths alike: 1 unit along a segment of 4 gives 0.25.
  const float closestSegmentLength =
      eng::Magnitude(localPoints[closestSegmentIndexA] - localPoints[closestSegmentIndexB]);
  // A segment of zero length is one place: its start.
  const float t = closestSegmentLength > 0.0f
                      ? eng::Magnitude(closestPoint - localPoints[closestSegmentIndexA]) / closestSegmentLength
                      : 0.0f;
  return TimeOnPathData{closestSegmentIndexA, closestSegmentIndexB, t};
}

Vec3 VertexPath::GetClosestPointOnPath(const Vec3& worldPoint) const {
  // One pose serves both conversions, so the point enters and leaves local space through the same
  // transform.
  const PathTransform pose = GetTransform();
  const Vec3 localPoint = MathUtility::InverseTransformPoint(worldPoint, pose, space);
  const TimeOnPathData data = CalculateClosestPointOnPathData(localPoint);
  return MathUtility::TransformPoint(Interpolate(localPoints, data), pose, space);
}

float VertexPath::GetClosestTimeOnPath(const Vec3& worldPoint) const {
  const Vec3 localPoint = MathUtility::InverseTransformPoint(worldPoint, GetTransform(), space);
  const TimeOnPathData data = CalculateClosestPointOnPathData(localPoint);
  return Interpolate(times, data);
}

// Measured in the same units as length, so the result can be passed to GetPointAtDistance. Halfway
// between vertices at 4 and 6 the answer is 5.
float VertexPath::GetClosestDistanceAlongPath(const Vec3& worldPoint) const {
  const Vec3 localPoint = MathUtility::InverseTransformPoint(worldPoint, GetTransform(), space);
  const TimeOnPathData data = CalculateClosestPointOnPathData(localPoint);
  return Interpolate(cumulativeLengthAtEachVertex, data);
}
