/*
 * Carries points, vectors and directions between a path's local space and the world; the inverse
 * mappings undo the steps in reverse order. Points take scale, rotation and position, vectors
 * leave out the position, and directions use the rotation alone. Each mapping flattens its own
 * copy of the pose first, so the caller's transform stays as it was.
 */
#include "paths/MathUtility.h"

using eng::Quat;
using eng::Vec3;

// A scale of (1, 2, 3) counts as 2. Mixed signs can cancel, so (-1, 0, 1) gives 0, which is why
// the inverse mappings test this result before dividing.
float MathUtility::AverageScale(const PathTransform& t) { return (t.scale.x + t.scale.y + t.scale.z) / 3.0f; }

void MathUtility::ConstrainRot(Quat& rotation, PathSpace space) {
  if (space == PathSpace::xy) {
    const Vec3 euler = eng::ToEuler(rotation);
    // Rebuilt from the turn about z alone, so Euler angles (10, 20, 30) keep just the 30. A
    // rotation already on the plane is left untouched.
    if (euler.x != 0.0f || euler.y != 0.0f) rotation = eng::AngleAxis(euler.z, Vec3(0.0f, 0.0f, 1.0f));
  } else if (space == PathSpace::xz) {
    const Vec3 euler = eng::ToEuler(rotation);
    if (euler.x != 0.0f || euler.z != 0.0f) rotation = eng::AngleAxis(euler.y, Vec3(0.0f, 1.0f, 0.0f));
  }
}

void MathUtility::ConstrainPosRot(Vec3& position, Quat& rotation, PathSpace space) {
  if (space == PathSpace::xy) position.z = 0.0f;
  if (space == PathSpace::xz) position.y = 0.0f;
  ConstrainRot(rotation, space);
}

Vec3 MathUtility::TransformPoint(const Vec3& p, const PathTransform& t, PathSpace space) {
  Vec3 position = t.position;
  Quat rotation = t.rotation;
  ConstrainPosRot(position, rotation, space);
  return rotation * p * AverageScale(t) + position;
}

Vec3 MathUtility::InverseTransformPoint(const Vec3& p, const PathTransform& t, PathSpace space) {
  Vec3 position = t.position;
  Quat rotation = t.rotation;
  ConstrainPosRot(position, rotation, space);
  // The position goes first and the scale last, the reverse of TransformPoint.
  const Vec3 local = eng::Inverse(rotation) * (p - position);
  // A zero scale has no inverse; keep the point finite rather than dividing by it.
  const float scale = AverageScale(t);
  return scale != 0.0f ? local / scale : local;
}

Vec3 MathUtility::TransformVector(const Vec3& v, const PathTransform& t, PathSpace space) {
  Quat rotation = t.rotation;
  ConstrainRot(rotation, space);
  return rotation * v * AverageScale(t);
}

Vec3 MathUtility::InverseTransformVector(const Vec3& v, const PathTransform& t, PathSpace space) {
  Quat rotation = t.rotation;
  ConstrainRot(rotation, space);
  const Vec3 local = eng::Inverse(rotation) * v;
  const float scale = AverageScale(t);
  return scale != 0.0f ? local / scale : local;
}

Vec3 MathUtility::TransformDirection(const Vec3& v, const PathTransform& t, PathSpace space) {
  Quat rotation = t.rotation;
  ConstrainRot(rotation, space);
  return rotation * v;
}

Vec3 MathUtility::InverseTransformDirection(const Vec3& v, const PathTransform& t, PathSpace space) {
  Quat rotation = t.rotation;
  ConstrainRot(rotation, space);
  return eng::Inverse(rotation) * v;
}

Vec3 MathUtility::ClosestPointOnLineSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 aB = b - a;
  const Vec3 aP = p - a;
  const float sqrLenAB = eng::Dot(aB, aB);
  // Both ends coincide: returning here avoids dividing zero by zero.
  if (sqrLenAB == 0.0f) return a;
  // For a = (0, 0, 0), b = (10, 0, 0) and p = (4, 3, 0) this is 40 / 100 = 0.4, the point (4, 0,
  // 0). A p beyond b clamps to 1 and yields b.
  const float t = eng::Clamp01(eng::Dot(aP, aB) / sqrLenAB);
  return a + aB * t;
}

float MathUtility::MinAngle(const Vec3& a, const Vec3& b, const Vec3& c) { return eng::Angle(a - b, c - b); }
