/*
 * Checks the mapping of points, vectors and directions between a path's own space and the world,
 * along with two small geometry helpers. The mappings take a PathTransform of position, rotation
 * and scale, and a PathSpace that can restrict them to a plane. Each forward mapping is paired
 * with its inverse in a round trip, while other expected values are worked out by hand.
 */
#include "paths/MathUtility.h"

#include <gtest/gtest.h>

#include "paths/PathTestUtil.h"

using eng::Vec3;
using pathtest::Near;

TEST(PathMath, PointsUseTheAverageScale) {
  // The scale averages to (1 + 2 + 3) / 3 = 2, so the point becomes 2 * (1, 1, 1) + (1, 2, 3) =
  // (3, 4, 5). Vectors take the scale but not the position, and directions take neither.
  const PathTransform t{Vec3(1, 2, 3), eng::QuatIdentity(), Vec3(1, 2, 3)};
  EXPECT_EQ(MathUtility::TransformPoint(Vec3(1, 1, 1), t, PathSpace::xyz), Vec3(3, 4, 5));
  EXPECT_EQ(MathUtility::TransformVector(Vec3(1, 0, 2), t, PathSpace::xyz), Vec3(2, 0, 4));
  EXPECT_EQ(MathUtility::TransformDirection(Vec3(1, 0, 2), t, PathSpace::xyz), Vec3(1, 0, 2));
  EXPECT_EQ(MathUtility::InverseTransformPoint(Vec3(3, 4, 5), t, PathSpace::xyz), Vec3(1, 1, 1));
}

TEST(PathMath, InverseMappingsUndoTheForwardOnes) {
  const PathTransform t{Vec3(-4, 1, 7), eng::Euler(20, 65, -30), Vec3(2, 2, 2)};
  // No coordinate is zero, so the flat spaces must also return the one off their plane.
  const Vec3 p(3, -1, 2);
  for (PathSpace space : {PathSpace::xyz, PathSpace::xy, PathSpace::xz}) {
    SCOPED_TRACE(int(space));
    EXPECT_TRUE(Near(MathUtility::InverseTransformPoint(MathUtility::TransformPoint(p, t, space), t, space), p, 1e-5f));
    EXPECT_TRUE(Near(MathUtility::InverseTransformVector(MathUtility::TransformVector(p, t, space), t, space), p, 1e-5f));
    EXPECT_TRUE(
        Near(MathUtility::InverseTransformDirection(MathUtility::TransformDirection(p, t, space), t, space), p, 1e-5f));
  }
}

TEST(PathMath, FlatSpacesKeepTheTransformOnTheirPlane) {
  // Tilted and raised: in xz only the turn about y and the x-z position remain.
  const PathTransform t{Vec3(1, 5, 2), eng::Euler(30, 90, 10), Vec3(1.0f)};
  EXPECT_TRUE(Near(MathUtility::TransformPoint(Vec3(0, 0, 1), t, PathSpace::xz), Vec3(1, 0, 2) + Vec3(1, 0, 0), 1e-5f));
  EXPECT_TRUE(Near(MathUtility::TransformPoint(Vec3(0, 0, 1), t, PathSpace::xyz),
                   Vec3(1, 5, 2) + eng::Euler(30, 90, 10) * Vec3(0, 0, 1), 1e-5f));

  // In xy only the turn about z and the x-y position remain.
  const PathTransform u{Vec3(1, 5, 2), eng::Euler(0, 40, 90), Vec3(1.0f)};
  EXPECT_TRUE(Near(MathUtility::TransformPoint(Vec3(1, 0, 0), u, PathSpace::xy), Vec3(1, 5, 0) + Vec3(0, 1, 0), 1e-5f));
  // A rotation already in the plane is kept as it is.
  const PathTransform flat{Vec3(0.0f), eng::Euler(0, 0, 90), Vec3(1.0f)};
  EXPECT_TRUE(Near(MathUtility::TransformDirection(Vec3(1, 0, 0), flat, PathSpace::xy), Vec3(0, 1, 0), 1e-6f));
}

TEST(PathMath, ZeroScaleInversesStayFinite) {
  // Dividing by this scale would give infinities; only finiteness is promised, not a particular
  // value.
  const PathTransform t{Vec3(1, 0, 0), eng::QuatIdentity(), Vec3(0.0f)};
  EXPECT_TRUE(pathtest::Finite(MathUtility::InverseTransformPoint(Vec3(5, 5, 5), t, PathSpace::xyz)));
  EXPECT_TRUE(pathtest::Finite(MathUtility::InverseTransformVector(Vec3(5, 5, 5), t, PathSpace::xyz)));
}

TEST(PathMath, ClosestPointOnSegmentClampsToItsEnds) {
  const Vec3 a(0, 0, 0), b(10, 0, 0);
  EXPECT_EQ(MathUtility::ClosestPointOnLineSegment(Vec3(4, 3, 0), a, b), Vec3(4, 0, 0));
  EXPECT_EQ(MathUtility::ClosestPointOnLineSegment(Vec3(-4, 3, 0), a, b), a);
  EXPECT_EQ(MathUtility::ClosestPointOnLineSegment(Vec3(14, 3, 0), a, b), b);
  // With both ends equal the segment has no length to divide by, and the shared point is expected.
  EXPECT_EQ(MathUtility::ClosestPointOnLineSegment(Vec3(14, 3, 0), a, a), a);
}

TEST(PathMath, MinAngleIsTheCornerAngle) {
  EXPECT_FLOAT_EQ(MathUtility::MinAngle(Vec3(-1, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0)), 180.0f);
  EXPECT_NEAR(MathUtility::MinAngle(Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 1)), 90.0f, 1e-4f);
  // The first arm has no length here, so no angle is defined and 0 is expected.
  EXPECT_FLOAT_EQ(MathUtility::MinAngle(Vec3(1, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)), 0.0f);
}
