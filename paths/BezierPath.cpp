/*
 * Keeps a chain of cubic Bezier segments as one flat point list plus one twist angle per anchor,
 * and the two must stay in step, so adding, splitting or deleting an anchor touches both. The
 * constructors fill the list while the path is still open, then apply the space and the closed
 * flag through the setters. Edits adjust neighbouring controls by the control mode, or recompute
 * them from the anchors in automatic mode, and then report the change. Bounds are worked out
 * lazily, on the first request after a change.
 */
#include "paths/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "paths/CubicBezierUtility.h"
#include "paths/MinMax3D.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"

using eng::Vec3;

namespace {
// A share of the distance to the neighbouring anchor, not a length: at 0.01 a control sits 1% of
// that distance from its anchor. A floor above zero keeps automatic controls from collapsing onto
// their anchors.
constexpr float kMinAutoControlLength = 0.01f;
}

// ---------------------------------------------------------------------------------------------------------
// Construction

BezierPath::BezierPath(std::span<const Vec3> points, bool isClosed, PathSpace space) {
  BuildFromPoints(points, isClosed, space);
}

BezierPath::BezierPath(std::span<const eng::Vec2> points, bool isClosed, PathSpace space) {
  std::vector<Vec3> points3(points.size());
  for (size_t i = 0; i < points.size(); ++i) points3[i] = Vec3(points[i].x, points[i].y, 0.0f);
  BuildFromPoints(points3, isClosed, space);
}

BezierPath::BezierPath(std::span<const eng::Vec2> points, PathSpace space, bool isClosed)
    : BezierPath(points, isClosed, space) {}

BezierPath::BezierPath(std::span<const eng::Ref<eng::Transform>> transforms, bool isClosed, PathSpace space) {
  std::vector<Vec3> positions;
  positions.reserve(transforms.size());
  for (size_t i = 0; i < transforms.size(); ++i) {
    if (const eng::Transform* t = transforms[i].Get()) {
      positions.push_back(t->position());
    } else {
      eng::Log::Warning("BezierPath: transform " + std::to_string(i) + " of the list is gone; its point is left out.");
    }
  }
  // Skipped transforms shorten the list, so three transforms with two gone leave one position,
  // which gives an error and an empty path.
  BuildFromPoints(positions, isClosed, space);
}

BezierPath::BezierPath(const Vec3& centre, bool isClosed, PathSpace space) {
  _autoControlLength = kMinAutoControlLength;
  // The bulge runs along an axis the requested space keeps, so the unused axis has no extent and
  // is the one SetSpace drops. Around the origin in xz the points are (-2, 0, 0), (-1, 0, 0.5),
  // (1, 0, -0.5) and (2, 0, 0).
  const Vec3 dir = space == PathSpace::xz ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  const float width = 2.0f;
  const float controlHeight = 0.5f;
  const float controlWidth = 1.0f;
  _points = {centre + Vec3(-width, 0.0f, 0.0f), centre + Vec3(-controlWidth, 0.0f, 0.0f) + dir * controlHeight,
             centre + Vec3(controlWidth, 0.0f, 0.0f) - dir * controlHeight, centre + Vec3(width, 0.0f, 0.0f)};
  _perAnchorNormalsAngle = {0.0f, 0.0f};
  SetSpace(space);
  SetIsClosed(isClosed);
}

void BezierPath::BuildFromPoints(std::span<const Vec3> anchors, bool isClosed, PathSpace space) {
  _autoControlLength = kMinAutoControlLength;
  if (anchors.size() < 2) {
    eng::Log::Error("Path requires at least 2 anchor points.");
  } else {
    // Set before any segment is added, because AddSegmentToEnd reads the mode to decide whether to
    // recompute controls. The two zero vectors below are placeholders which that recomputation
    // overwrites.
    _controlMode = ControlMode::Automatic;
    _points = {anchors[0], Vec3(0.0f), Vec3(0.0f), anchors[1]};
    _perAnchorNormalsAngle = {0.0f, 0.0f};
    for (size_t i = 2; i < anchors.size(); ++i) AddSegmentToEnd(anchors[i]);
    // Two anchors get no AddSegmentToEnd, so their controls are placed here.
    if (anchors.size() == 2) AutoSetStartAndEndControls();
  }
  // Space goes before closing: a closed path of two anchors takes its bulge direction from _space,
  // and the flattening should measure the open path.
  SetSpace(space);
  SetIsClosed(isClosed);
}

// ---------------------------------------------------------------------------------------------------------
// Counts and properties

int BezierPath::NumAnchorPoints() const {
  // An open path lacks the two closing controls, hence the +2: 7 points give (7 + 2) / 3 = 3
  // anchors, and a closed path of 9 points also gives 3. An empty path gives 0 either way.
  const int c = NumPoints();
  return _isClosed ? c / 3 : (c + 2) / 3;
}

void BezierPath::SetSpace(PathSpace value) {
  if (value == _space) return;
  const PathSpace previous = _space;
  // The new space is stored first because UpdateToNewPathSpace reads it as the target and gets the
  // old one as its argument.
  _space = value;
  UpdateToNewPathSpace(previous);
}

void BezierPath::SetIsClosed(bool value) {
  if (value == _isClosed) return;
  _isClosed = value;
  UpdateClosedState();
}

// Switching to Automatic replaces the existing controls at once. A switch to another mode moves no
// point and raises no event; its rule applies from the next edit.
void BezierPath::SetControlPointMode(ControlMode value) {
  if (value == _controlMode) return;
  _controlMode = value;
  if (_controlMode == ControlMode::Automatic) {
    AutoSetAllControlPoints();
    NotifyPathModified();
  }
}

void BezierPath::SetAutoControlLength(float value) {
  // Clamped before the comparison, so asking for 0 when the value is already 0.01 counts as no
  // change.
  value = std::max(value, kMinAutoControlLength);
  if (value == _autoControlLength) return;
  _autoControlLength = value;
  AutoSetAllControlPoints();
  NotifyPathModified();
}

void BezierPath::SetFlipNormals(bool value) {
  if (value == _flipNormals) return;
  _flipNormals = value;
  NotifyPathModified();
}

void BezierPath::SetGlobalNormalsAngle(float value) {
  if (value == _globalNormalsAngle) return;
  _globalNormalsAngle = value;
  NotifyPathModified();
}

Bounds BezierPath::PathBounds() const {
  if (!_boundsUpToDate) UpdateBounds();
  return _bounds;
}

void BezierPath::NotifyPathModified() {
  // The cache is invalidated before the event, so a subscriber that calls PathBounds gets fresh
  // values.
  _boundsUpToDate = false;
  if (_onModified.HasSubscribers()) _onModified.Invoke();
}

// ---------------------------------------------------------------------------------------------------------
// Points

bool BezierPath::CheckPointIndex(int i, const char* operation) const {
  if (i >= 0 && i < NumPoints()) return true;
  eng::Log::Error(std::string("BezierPath.") + operation + ": point index " + std::to_string(i) +
                  " is outside the path's " + std::to_string(NumPoints()) + " points.");
  return false;
}

// Takes an anchor's ordinal (0, 1, 2...), not its index in the point list (0, 3, 6...).
bool BezierPath::CheckAnchorIndex(int anchorIndex, const char* operation) const {
  if (anchorIndex >= 0 && anchorIndex < static_cast<int>(_perAnchorNormalsAngle.size())) return true;
  eng::Log::Error(std::string("BezierPath.") + operation + ": anchor index " + std::to_string(anchorIndex) +
                  " is outside the path's " + std::to_string(_perAnchorNormalsAngle.size()) + " anchors.");
  return false;
}

Vec3 BezierPath::GetPoint(int i) const {
  if (!CheckPointIndex(i, "GetPoint")) return Vec3(0.0f);
  return _points[i];
}

// Writes the raw position: no flattening to the path's plane and no adjustment of neighbouring
// controls. A caller that suppresses the event must call NotifyPathModified afterwards, or the
// cached bounds stay stale; the same holds for MovePoint.
void BezierPath::SetPoint(int i, const Vec3& position, bool suppressPathModifiedEvent) {
  if (!CheckPointIndex(i, "SetPoint")) return;
  _points[i] = position;
  if (!suppressPathModifiedEvent) NotifyPathModified();
}

void BezierPath::MovePoint(int i, const Vec3& positionIn, bool suppressPathModifiedEvent) {
  if (!CheckPointIndex(i, "MovePoint")) return;
  Vec3 pos = positionIn;
  if (_space == PathSpace::xy) pos.z = 0.0f;
  if (_space == PathSpace::xz) pos.y = 0.0f;

  // Taken after flattening and before the point is overwritten, so the controls of a moved anchor
  // shift by exactly the distance the anchor really travels.
  const Vec3 delta = pos - _points[i];
  const bool isAnchor = i % 3 == 0;
  // Automatic controls follow the anchors only.
  if (!isAnchor && _controlMode == ControlMode::Automatic) return;

  const int count = NumPoints();
  _points[i] = pos;

  if (_controlMode == ControlMode::Automatic) {
    AutoSetAllAffectedControlPoints(i);
  } else if (isAnchor) {
    // Both controls travel with their anchor, which keeps the shape of its joint. At the ends of
    // an open path the missing side is skipped; on a loop it wraps, so moving point 0 also shifts
    // the last point.
    if (i + 1 < count || _isClosed) _points[LoopIndex(i + 1)] += delta;
    if (i - 1 >= 0 || _isClosed) _points[LoopIndex(i - 1)] += delta;
  } else if (_controlMode == ControlMode::Aligned || _controlMode == ControlMode::Mirrored) {
    // A control's anchor is either the next or the previous point, and the opposite control lies
    // just beyond it. For i = 2 these are 3 and 4; for i = 1 they are 0 and -1, which exists only
    // on a loop.
    const bool nextIsAnchor = (i + 1) % 3 == 0;
    const int anchorIndex = nextIsAnchor ? i + 1 : i - 1;
    const int otherIndex = nextIsAnchor ? i + 2 : i - 2;
    if ((otherIndex >= 0 && otherIndex < count) || _isClosed) {
      const Vec3 anchor = _points[LoopIndex(anchorIndex)];
      Vec3& other = _points[LoopIndex(otherIndex)];
      // Aligned keeps the opposite control's own distance, Mirrored copies the moved one's. With
      // the anchor at the origin, the moved control at (3, 0, 0) and the opposite one 1 away, the
      // latter lands at (-1, 0, 0) or (-3, 0, 0).
      const float distance = _controlMode == ControlMode::Aligned ? eng::Magnitude(anchor - other)
                                                                  : eng::Magnitude(anchor - pos);
      const Vec3 dir = eng::Normalize(anchor - pos);
      other = anchor + dir * distance;
    }
  }

  if (!suppressPathModifiedEvent) NotifyPathModified();
}

// ---------------------------------------------------------------------------------------------------------
// Segments

void BezierPath::AddSegmentToEnd(const Vec3& anchorPos) {
  // A closed path has no end to extend, and an empty one has no last anchor to start from; both
  // are left unchanged without a message.
  if (_isClosed || _points.empty()) return;
  const int last = NumPoints() - 1;
  Vec3 secondControlForOldLastAnchorOffset = _points[last] - _points[last - 1];
  if (_controlMode != ControlMode::Mirrored && _controlMode != ControlMode::Automatic) {
    const float dstPrevToNew = eng::Magnitude(_points[last] - anchorPos);
    // Continues the old handle's direction for half the distance to the new anchor. With the last
    // anchor at x = 4, its control at 3 and the new anchor at 10, the new control is at 4 + 6 *
    // 0.5 = 7, and the new anchor's own control is midway, at 8.5.
    secondControlForOldLastAnchorOffset = eng::Normalize(_points[last] - _points[last - 1]) * dstPrevToNew * 0.5f;
  }
  const Vec3 secondControlForOldLastAnchor = _points[last] + secondControlForOldLastAnchorOffset;
  const Vec3 controlForNewAnchor = (anchorPos + secondControlForOldLastAnchor) * 0.5f;

  _points.push_back(secondControlForOldLastAnchor);
  _points.push_back(controlForNewAnchor);
  _points.push_back(anchorPos);
  // The new anchor inherits its neighbour's twist, which also keeps one angle per anchor.
  _perAnchorNormalsAngle.push_back(_perAnchorNormalsAngle.back());

  if (_controlMode == ControlMode::Automatic) AutoSetAllAffectedControlPoints(NumPoints() - 1);
  NotifyPathModified();
}

// Mirror image of AddSegmentToEnd. Existing points move up by three indices and existing anchors
// by one, so indices held by a caller no longer match.
void BezierPath::AddSegmentToStart(const Vec3& anchorPos) {
  if (_isClosed || _points.empty()) return;
  Vec3 secondControlForOldFirstAnchorOffset = _points[0] - _points[1];
  if (_controlMode != ControlMode::Mirrored && _controlMode != ControlMode::Automatic) {
    const float dstPrevToNew = eng::Magnitude(_points[0] - anchorPos);
    secondControlForOldFirstAnchorOffset = eng::Normalize(_points[0] - _points[1]) * dstPrevToNew * 0.5f;
  }
  const Vec3 secondControlForOldFirstAnchor = _points[0] + secondControlForOldFirstAnchorOffset;
  const Vec3 controlForNewAnchor = (anchorPos + secondControlForOldFirstAnchor) * 0.5f;

  _points.insert(_points.begin(), {anchorPos, controlForNewAnchor, secondControlForOldFirstAnchor});
  _perAnchorNormalsAngle.insert(_perAnchorNormalsAngle.begin(), _perAnchorNormalsAngle.front());

  if (_controlMode == ControlMode::Automatic) AutoSetAllAffectedControlPoints(0);
  NotifyPathModified();
}

void BezierPath::SplitSegment(const Vec3& anchorPos, int segmentIndex, float splitTime) {
  if (segmentIndex < 0 || segmentIndex >= NumSegments()) {
    eng::Log::Error("BezierPath.SplitSegment: segment index " + std::to_string(segmentIndex) +
                    " is outside the path's " + std::to_string(NumSegments()) + " segments.");
    return;
  }
  splitTime = eng::Clamp01(splitTime);
  const int s = segmentIndex;

  if (_controlMode == ControlMode::Automatic) {
    // Goes between the segment's two controls: for s = 0 the new points take indices 2, 3 and 4,
    // and the old second control moves from 2 to 5. The zero controls are placeholders, filled by
    // the next call.
    _points.insert(_points.begin() + (3 * s + 2), {Vec3(0.0f), anchorPos, Vec3(0.0f)});
    AutoSetAllAffectedControlPoints(3 * s + 3);
  } else {
    const auto halves = CubicBezierUtility::SplitCurve(GetPointsInSegment(s), splitTime);
    // Inserts the inner control of each half around the split point. The outer controls, now at
    // newAnchorIndex - 2 and + 2, still hold their old values and are shortened by the moves
    // below.
    _points.insert(_points.begin() + (3 * s + 2), {halves[0][2], halves[1][0], halves[1][1]});
    const int newAnchorIndex = 3 * s + 3;
    // These moves go through MovePoint so the mode's rule also reaches the opposite controls, with
    // events suppressed because one notification follows at the end.
    MovePoint(newAnchorIndex - 2, halves[0][1], true);
    MovePoint(newAnchorIndex + 2, halves[1][2], true);
    MovePoint(newAnchorIndex, anchorPos, true);
    if (_controlMode == ControlMode::Mirrored) {
      // Splitting gives the new anchor handles of unequal length, which Mirrored does not allow,
      // so both take the average: 1 and 3 become 2 and 2. Moving one control is enough, as
      // MovePoint mirrors the other.
      const float avgDst =
          (eng::Magnitude(halves[0][2] - anchorPos) + eng::Magnitude(halves[1][1] - anchorPos)) * 0.5f;
      MovePoint(newAnchorIndex + 1, anchorPos + eng::Normalize(halves[1][1] - anchorPos) * avgDst, true);
    }
  }

  // The new anchor's twist sits between its neighbours', the short way round. It is inserted right after
  // entry s so every angle stays with its anchor, also when the closing segment of a loop is split.
  const int angleCount = static_cast<int>(_perAnchorNormalsAngle.size());
  const int next = (s + 1) % angleCount;
  const float startAngle = _perAnchorNormalsAngle[s];
  const float deltaAngle = eng::DeltaAngle(startAngle, _perAnchorNormalsAngle[next]);
  // From 350 to 10 degrees the difference is 20, so a split at 0.5 stores 360, which
  // GetAnchorNormalAngle reports as 0.
  _perAnchorNormalsAngle.insert(_perAnchorNormalsAngle.begin() + (s + 1), startAngle + deltaAngle * splitTime);

  NotifyPathModified();
}

// Takes the anchor's index in the point list, a multiple of 3, unlike the angle methods. An open
// path keeps at least one segment and a closed one at least two; a request beyond that is ignored
// without a message.
void BezierPath::DeleteSegment(int anchorIndex) {
  if (!(NumSegments() > 2 || (!_isClosed && NumSegments() > 1))) return;
  if (anchorIndex % 3 != 0 || !CheckPointIndex(anchorIndex, "DeleteSegment")) {
    if (anchorIndex % 3 != 0)
      eng::Log::Error("BezierPath.DeleteSegment: index " + std::to_string(anchorIndex) + " is not an anchor.");
    return;
  }
  const int count = NumPoints();
  if (anchorIndex == 0) {
    // On a loop the last point is the control leading into anchor 0. Once that anchor goes, the
    // closing segment ends at the next one, so it takes over that anchor's incoming control before
    // the first three points are erased.
    if (_isClosed) _points[count - 1] = _points[2];
    _points.erase(_points.begin(), _points.begin() + 3);
  } else if (anchorIndex == count - 1 && !_isClosed) {
    _points.erase(_points.begin() + (anchorIndex - 2), _points.begin() + (anchorIndex + 1));
  } else {
    // Removes the anchor with the control on either side. For index 3, points 2 to 4 go, and the
    // remaining controls 1 and 5 join the neighbours into one segment.
    _points.erase(_points.begin() + (anchorIndex - 1), _points.begin() + (anchorIndex + 2));
  }
  _perAnchorNormalsAngle.erase(_perAnchorNormalsAngle.begin() + anchorIndex / 3);

  if (_controlMode == ControlMode::Automatic) AutoSetAllControlPoints();
  NotifyPathModified();
}

std::array<Vec3, 4> BezierPath::GetPointsInSegment(int segmentIndex) const {
  if (NumSegments() == 0) return {Vec3(0.0f), Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};
  const int s = eng::Clamp(segmentIndex, 0, NumSegments() - 1);
  // The wrap serves the closing segment: on a loop of 6 points, segment 1 is 3, 4, 5, 0.
  return {_points[3 * s], _points[3 * s + 1], _points[3 * s + 2], _points[LoopIndex(3 * s + 3)]};
}

// ---------------------------------------------------------------------------------------------------------
// Normal angles

float BezierPath::GetAnchorNormalAngle(int anchorIndex) const {
  if (!CheckAnchorIndex(anchorIndex, "GetAnchorNormalAngle")) return 0.0f;
  return std::fmod(_perAnchorNormalsAngle[anchorIndex], 360.0f);
}

void BezierPath::SetAnchorNormalAngle(int anchorIndex, float angle) {
  if (!CheckAnchorIndex(anchorIndex, "SetAnchorNormalAngle")) return;
  // Maps angles from -360 upwards into [0, 360): -90 is stored as 270 and 450 as 90.
  angle = std::fmod(angle + 360.0f, 360.0f);
  if (_perAnchorNormalsAngle[anchorIndex] == angle) return;
  _perAnchorNormalsAngle[anchorIndex] = angle;
  NotifyPathModified();
}

void BezierPath::ResetNormalAngles() {
  for (float& a : _perAnchorNormalsAngle) a = 0.0f;
  _globalNormalsAngle = 0.0f;
  NotifyPathModified();
}

// ---------------------------------------------------------------------------------------------------------
// Private

void BezierPath::UpdateBounds() const {
  if (_boundsUpToDate) return;
  MinMax3D minMax;
  for (int s = 0; s < NumSegments(); ++s) {
    const auto p = GetPointsInSegment(s);
    minMax.AddValue(p[0]);
    minMax.AddValue(p[3]);
    // The controls themselves are not added, since the curve need not reach them and they would
    // inflate the box.
    for (float t : CubicBezierUtility::ExtremePointTimes(p)) minMax.AddValue(CubicBezierUtility::EvaluateCurve(p, t));
  }
  _boundsUpToDate = true;
  _bounds = minMax.ToBounds();
}

// Automatic controls depend on the distance and direction to both neighbouring anchors, so a
// changed anchor affects its own controls and those of the anchors before and after it. The end
// controls come last because on an open path they derive from a neighbour's control.
void BezierPath::AutoSetAllAffectedControlPoints(int updatedAnchorIndex) {
  const int count = NumPoints();
  for (int i = updatedAnchorIndex - 3; i <= updatedAnchorIndex + 3; i += 3) {
    if ((i >= 0 && i < count) || _isClosed) AutoSetAnchorControlPoints(LoopIndex(i));
  }
  AutoSetStartAndEndControls();
}

void BezierPath::AutoSetAllControlPoints() {
  if (NumAnchorPoints() > 2) {
    for (int i = 0; i < NumPoints(); i += 3) AutoSetAnchorControlPoints(i);
  }
  AutoSetStartAndEndControls();
}

// Places both controls on one line through the anchor, with the direction balanced between its
// neighbours. With neighbours at x = -4 and x = 2, the anchor at 0 and a length factor of 0.25,
// dir is (-1, 0, 0) and the controls land at x = -1 and x = 0.5.
void BezierPath::AutoSetAnchorControlPoints(int anchorIndex) {
  const int count = NumPoints();
  const Vec3 anchorPos = _points[anchorIndex];
  Vec3 dir(0.0f);
  float neighbourDistances[2] = {0.0f, 0.0f};

  if (anchorIndex - 3 >= 0 || _isClosed) {
    const Vec3 offset = _points[LoopIndex(anchorIndex - 3)] - anchorPos;
    dir = dir + eng::Normalize(offset);
    neighbourDistances[0] = eng::Magnitude(offset);
  }
  if (anchorIndex + 3 < count || _isClosed) {
    const Vec3 offset = _points[LoopIndex(anchorIndex + 3)] - anchorPos;
    dir = dir - eng::Normalize(offset);
    // Negative because dir points towards the previous anchor; the sign puts the second control on
    // the opposite side.
    neighbourDistances[1] = -eng::Magnitude(offset);
  }
  dir = eng::Normalize(dir);

  for (int k = 0; k < 2; ++k) {
    const int controlIndex = anchorIndex + k * 2 - 1;
    if ((controlIndex >= 0 && controlIndex < count) || _isClosed) {
      _points[LoopIndex(controlIndex)] = anchorPos + dir * neighbourDistances[k] * _autoControlLength;
    }
  }
}

void BezierPath::AutoSetStartAndEndControls() {
  const int count = NumPoints();
  if (NumAnchorPoints() < 2) return;  // an empty path has nothing to place
  if (_isClosed) {
    if (NumAnchorPoints() == 2) {
      // Two anchors close into a lens.
      const Vec3 anchorDir = eng::Normalize(_points[3] - _points[0]);
      const float dst = eng::Magnitude(_points[0] - _points[3]);
      // The axis across the path's plane, so the cross product stays within that plane. For
      // anchors (0, 0, 0) and (4, 0, 0) in xy, h is (0, -2, 0): one side bulges to y = -2
      // controls, the other to y = 2.
      const Vec3 up = _space == PathSpace::xy ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
      const Vec3 perp = eng::Cross(anchorDir, up);
      const Vec3 h = perp * dst / 2.0f;
      _points[1] = _points[0] + h;
      _points[count - 1] = _points[0] - h;
      _points[2] = _points[3] + h;
      _points[4] = _points[3] - h;
    } else {
      // The first and last anchors border the closing segment, so both get their controls from
      // neighbours across the seam.
      AutoSetAnchorControlPoints(0);
      AutoSetAnchorControlPoints(count - 3);
    }
  } else {
    if (NumAnchorPoints() == 2) {
      _points[1] = _points[0] + (_points[3] - _points[0]) * 0.25f;
      _points[2] = _points[3] + (_points[0] - _points[3]) * 0.25f;
    } else {
      // An end anchor has one neighbour and thus no balanced direction, so its control goes
      // halfway to the next control, which must already be in place.
      _points[1] = (_points[0] + _points[2]) * 0.5f;
      _points[count - 2] = (_points[count - 1] + _points[count - 3]) * 0.5f;
    }
  }
}

void BezierPath::UpdateToNewPathSpace(PathSpace previousSpace) {
  if (previousSpace == PathSpace::xyz) {
    // Drop the thinnest axis of the old bounds.
    const Vec3 boundsSize = PathBounds().size;
    const float minBoundsSize = std::min(boundsSize.x, std::min(boundsSize.y, boundsSize.z));
    for (Vec3& p : _points) {
      if (_space == PathSpace::xy) {
        // The dropped axis is replaced by the one the target plane lacks. With bounds of size (0,
        // 4, 6) going to xy, x is thinnest, so each point becomes (z, y, 0).
        const float x = minBoundsSize == boundsSize.x ? p.z : p.x;
        const float y = minBoundsSize == boundsSize.y ? p.z : p.y;
        p = Vec3(x, y, 0.0f);
      } else if (_space == PathSpace::xz) {
        const float x = minBoundsSize == boundsSize.x ? p.y : p.x;
        const float z = minBoundsSize == boundsSize.z ? p.y : p.z;
        p = Vec3(x, 0.0f, z);
      }
    }
  } else {
    // Coming from a plane, the second coordinate moves between y and z, so the drawn shape is
    // kept: (3, 5, 0) in xy becomes (3, 0, 5) in xz. Going to xyz changes no point.
    for (Vec3& p : _points) {
      if (_space == PathSpace::xz) {
        p = Vec3(p.x, 0.0f, p.y);
      } else if (_space == PathSpace::xy) {
        p = Vec3(p.x, p.z, 0.0f);
      }
    }
  }
  NotifyPathModified();
}

void BezierPath::UpdateClosedState() {
  // An empty path only records the flag: there is no end to join.
  if (NumPoints() >= 4) {
    const int count = NumPoints();
    if (_isClosed) {
      Vec3 lastAnchorSecondControl;
      Vec3 firstAnchorSecondControl;
      if (_controlMode == ControlMode::Mirrored || _controlMode == ControlMode::Automatic) {
        // Reflects the existing control through its anchor: an anchor at 4 with a control at 3
        // gives 5.
        lastAnchorSecondControl = _points[count - 1] * 2.0f - _points[count - 2];
        firstAnchorSecondControl = _points[0] * 2.0f - _points[1];
      } else {
        const float dst = eng::Magnitude(_points[count - 1] - _points[0]);
        lastAnchorSecondControl =
            _points[count - 1] + eng::Normalize(_points[count - 1] - _points[count - 2]) * dst * 0.5f;
        firstAnchorSecondControl = _points[0] + eng::Normalize(_points[0] - _points[1]) * dst * 0.5f;
      }
      // The order matters: the closing segment leaves the last anchor by the first of these and
      // enters points[0] by the second. No anchor is added, so the angles stay as they are.
      _points.push_back(lastAnchorSecondControl);
      _points.push_back(firstAnchorSecondControl);
    } else {
      _points.resize(_points.size() - 2);
    }
    if (_controlMode == ControlMode::Automatic) AutoSetStartAndEndControls();
  }
  NotifyPathModified();
}

// Adding the count first keeps a small negative index valid, as % keeps the sign in C++: with 9
// points, -1 gives 8 and 9 gives 0. Needs a non-empty path and i no lower than -count.
int BezierPath::LoopIndex(int i) const {
  const int count = NumPoints();
  return (i + count) % count;
}
