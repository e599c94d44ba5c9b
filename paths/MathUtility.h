#pragma once
// Mappings between a path's local coordinates and the world. The transform's scale counts as its average
// (non-uniform scale is not supported by paths), and in a flat path space the transform is kept on the plane.
#include "paths/PathSpace.h"
#include "paths/PathTransform.h"
#include "platform/core/Math.h"

class MathUtility {
 public:
  static eng::Vec3 TransformPoint(const eng::Vec3& p, const PathTransform& t, PathSpace space);
  static eng::Vec3 InverseTransformPoint(const eng::Vec3& p, const PathTransform& t, PathSpace space);
  static eng::Vec3 TransformVector(const eng::Vec3& v, const PathTransform& t, PathSpace space);
  static eng::Vec3 InverseTransformVector(const eng::Vec3& v, const PathTransform& t, PathSpace space);
  static eng::Vec3 TransformDirection(const eng::Vec3& v, const PathTransform& t, PathSpace space);
  static eng::Vec3 InverseTransformDirection(const eng::Vec3& v, const PathTransform& t, PathSpace space);

  static eng::Vec3 ClosestPointOnLineSegment(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b);
  // Angle at b of the corner a-b-c, in degrees; 180 for a straight line.
  static float MinAngle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c);

 private:
  static void ConstrainPosRot(eng::Vec3& position, eng::Quat& rotation, PathSpace space);
  static void ConstrainRot(eng::Quat& rotation, PathSpace space);
  static float AverageScale(const PathTransform& t);
};
