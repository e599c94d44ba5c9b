#pragma once
// Ready-to-query polyline form of a Bezier path: vertices placed densely where the curve bends and sparsely
// where it is straight, each with a unit tangent, a normal, its distance from the start and that distance as a
// fraction of the length (its time). Built once, never modified; stores local coordinates and answers in world
// coordinates through its transform.
//
// Queries allocate nothing. Time and distance queries cost one bisection over the times; the closest-place
// queries scan every polyline segment.
#include <vector>

#include "paths/BezierPath.h"
#include "paths/Bounds.h"
#include "paths/EndOfPathInstruction.h"
#include "paths/PathSpace.h"
#include "paths/PathSplitData.h"
#include "paths/PathTransform.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace eng {
class Transform;
}

// A place on the polyline between two neighbouring vertices.
struct TimeOnPathData {
  int previousIndex = 0;
  int nextIndex = 0;
  float percentBetweenIndices = 0.0f;
};

class VertexPath {
  struct Built;

 public:
  static constexpr float accuracy = 10.0f;         // curve samples per unit of estimated segment length
  static constexpr float minVertexSpacing = 0.3f;  // smallest spacing of the even-spacing constructor

  // Sampled by angle error.
  VertexPath(const BezierPath& bezierPath, const PathTransform& transform);
  VertexPath(const BezierPath& bezierPath, const PathTransform& transform, float maxAngleError,
             float minVertexDst);
  // Sampled at even spacing (at least minVertexSpacing).
  VertexPath(const BezierPath& bezierPath, const PathTransform& transform, float vertexSpacing);
  // The same, answering through a scene transform as it is at each query. Once that object is destroyed the
  // path keeps the pose it had when the transform was given.
  VertexPath(const BezierPath& bezierPath, const eng::Transform& transform);
  VertexPath(const BezierPath& bezierPath, const eng::Transform& transform, float maxAngleError,
             float minVertexDst);
  VertexPath(const BezierPath& bezierPath, const eng::Transform& transform, float vertexSpacing);

 private:
  VertexPath(const PathTransform& transform, Built&& built);

 public:
  // Read-only after construction. On a path of zero length every time is spread evenly over the vertices by
  // index, and every distance maps to time 0.
  const PathSpace space;
  const bool isClosedLoop;
  const std::vector<eng::Vec3> localPoints;
  const std::vector<eng::Vec3> localTangents;
  const std::vector<eng::Vec3> localNormals;
  const std::vector<float> times;
  const float length;
  const std::vector<float> cumulativeLengthAtEachVertex;
  const Bounds bounds;
  const eng::Vec3 up;

  void UpdateTransform(const PathTransform& transform);
  void UpdateTransform(const eng::Transform& transform);
  // The pose the path answers through now.
  PathTransform GetTransform() const;
  static PathTransform PoseOf(const eng::Transform& transform);

  int NumPoints() const { return static_cast<int>(localPoints.size()); }

  // Vertex i in world coordinates; an index outside the path is logged and clamped.
  eng::Vec3 GetPoint(int index) const;
  eng::Vec3 GetTangent(int index) const;
  eng::Vec3 GetNormal(int index) const;

  eng::Vec3 GetPointAtTime(float t, EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Vec3 GetPointAtDistance(float dst,
                               EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  // time01 is the raw fraction dst / length, before the instruction is applied.
  eng::Vec3 GetPointAtDistance(float dst, float& time01,
                               EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;

  eng::Vec3 GetDirection(float t, EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Vec3 GetDirectionAtDistance(float dst,
                                   EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Vec3 GetNormal(float t, EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Vec3 GetNormalAtDistance(float dst,
                                EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Quat GetRotation(float t, EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Quat GetRotationAtDistance(float dst,
                                  EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Vec3 GetUp(float t, EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;

  // The point lifted in a bouncing arc of the given height.
  eng::Vec3 GetPointAtDistanceModePingPong(
      float dst, float height, float step,
      EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;
  eng::Vec3 GetPointAtDistanceModePingPong(
      float dst, float height, float step, float& time01,
      EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop) const;

  // Nearest place of the polyline to a world point; of equally near segments the earliest wins.
  eng::Vec3 GetClosestPointOnPath(const eng::Vec3& worldPoint) const;
  float GetClosestTimeOnPath(const eng::Vec3& worldPoint) const;
  float GetClosestDistanceAlongPath(const eng::Vec3& worldPoint) const;

 private:
  struct Built {
    PathSpace space;
    bool isClosedLoop;
    std::vector<eng::Vec3> localPoints;
    std::vector<eng::Vec3> localTangents;
    std::vector<eng::Vec3> localNormals;
    std::vector<float> times;
    float length;
    std::vector<float> cumulativeLength;
    Bounds bounds;
    eng::Vec3 up;
  };
  static Built Build(const BezierPath& bezierPath, PathSplitData&& data);
  static void ComputeNormals(const BezierPath& bezierPath, const PathSplitData& data, Built& built);

  TimeOnPathData CalculatePercentOnPathData(float t, EndOfPathInstruction endOfPathInstruction) const;
  TimeOnPathData CalculateClosestPointOnPathData(const eng::Vec3& localPoint) const;
  float TimeAtDistance(float dst) const { return length > 0.0f ? dst / length : 0.0f; }
  int CheckedIndex(int index, const char* operation) const;

  eng::Vec3 WorldPoint(int index, const PathTransform& pose) const;

  PathTransform _transform;
  eng::Ref<const eng::Transform> _liveTransform;
};
