#pragma once
// Editable chain of cubic Bezier segments through an ordered list of anchors.
//
// `points` interleaves anchors and controls: index i is an anchor when i % 3 == 0. An open path with n anchors
// holds A0, c, c, A1, c, c, ..., A(n-1); a closed one holds two more entries (the last anchor's second control
// and A0's first control) and its last segment ends at points[0].
//
// Every change ends in NotifyPathModified, which invalidates the cached bounds and raises OnModified once.
#include <array>
#include <span>
#include <vector>

#include "paths/Bounds.h"
#include "paths/PathSpace.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace eng {
class Transform;
}

class BezierPath {
 public:
  enum class ControlMode { Aligned = 0, Mirrored = 1, Free = 2, Automatic = 3 };

  // From a point list: automatic controls. Fewer than two points log an error and leave the path empty.
  explicit BezierPath(std::span<const eng::Vec3> points, bool isClosed = false, PathSpace space = PathSpace::xyz);
  // Each (x, y) becomes (x, y, 0).
  explicit BezierPath(std::span<const eng::Vec2> points, bool isClosed = false, PathSpace space = PathSpace::xy);
  BezierPath(std::span<const eng::Vec2> points, PathSpace space, bool isClosed = false);
  // Through the world positions of scene transforms; a destroyed one is skipped with a warning.
  explicit BezierPath(std::span<const eng::Ref<eng::Transform>> transforms, bool isClosed = false,
                      PathSpace space = PathSpace::xy);
  // Two anchors around `centre`, aligned controls.
  explicit BezierPath(const eng::Vec3& centre, bool isClosed = false, PathSpace space = PathSpace::xyz);

  // Counts.
  int NumPoints() const { return static_cast<int>(_points.size()); }
  int NumAnchorPoints() const;
  int NumSegments() const { return NumPoints() / 3; }

  // Properties.
  PathSpace Space() const { return _space; }
  void SetSpace(PathSpace value);
  bool IsClosed() const { return _isClosed; }
  void SetIsClosed(bool value);
  ControlMode ControlPointMode() const { return _controlMode; }
  void SetControlPointMode(ControlMode value);
  float AutoControlLength() const { return _autoControlLength; }
  void SetAutoControlLength(float value);
  bool FlipNormals() const { return _flipNormals; }
  void SetFlipNormals(bool value);
  float GlobalNormalsAngle() const { return _globalNormalsAngle; }
  void SetGlobalNormalsAngle(float value);
  Bounds PathBounds() const;

  // Points. An index outside the list is logged and ignored (the getters answer (0, 0, 0)).
  eng::Vec3 GetPoint(int i) const;
  eng::Vec3 operator[](int i) const { return GetPoint(i); }
  void SetPoint(int i, const eng::Vec3& position, bool suppressPathModifiedEvent = false);
  void MovePoint(int i, const eng::Vec3& position, bool suppressPathModifiedEvent = false);

  // Segments.
  void AddSegmentToEnd(const eng::Vec3& anchorPos);
  void AddSegmentToStart(const eng::Vec3& anchorPos);
  void SplitSegment(const eng::Vec3& anchorPos, int segmentIndex, float splitTime);
  void DeleteSegment(int anchorIndex);
  // The four points of a segment; the index is clamped to the existing segments.
  std::array<eng::Vec3, 4> GetPointsInSegment(int segmentIndex) const;

  // Normal twist per anchor, in degrees.
  float GetAnchorNormalAngle(int anchorIndex) const;
  void SetAnchorNormalAngle(int anchorIndex, float angle);
  void ResetNormalAngles();

  void NotifyPathModified();
  eng::Event<>& OnModified() { return _onModified; }

 private:
  void BuildFromPoints(std::span<const eng::Vec3> anchors, bool isClosed, PathSpace space);
  void UpdateBounds() const;
  void AutoSetAllAffectedControlPoints(int updatedAnchorIndex);
  void AutoSetAllControlPoints();
  void AutoSetAnchorControlPoints(int anchorIndex);
  void AutoSetStartAndEndControls();
  void UpdateToNewPathSpace(PathSpace previousSpace);
  void UpdateClosedState();
  int LoopIndex(int i) const;
  bool CheckPointIndex(int i, const char* operation) const;
  bool CheckAnchorIndex(int anchorIndex, const char* operation) const;

  eng::Event<> _onModified;
  std::vector<eng::Vec3> _points;
  bool _isClosed = false;
  PathSpace _space = PathSpace::xyz;
  ControlMode _controlMode = ControlMode::Aligned;
  float _autoControlLength = 0.01f;
  mutable bool _boundsUpToDate = false;
  mutable Bounds _bounds;
  std::vector<float> _perAnchorNormalsAngle;
  float _globalNormalsAngle = 0.0f;
  bool _flipNormals = false;
};
