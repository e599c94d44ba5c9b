/*
 * Builds paths from points, a centre or scene transforms, edits them, and compares the resulting
 * points, angles, bounds and change events with expected values. A path is a flat list in which
 * anchors sit at indices 0, 3, 6 and so on, with two controls between neighbouring anchors; an
 * open path of n anchors has 3n - 2 points and a closed one 3n. Many editing tests check automatic
 * controls by building a second path from the resulting anchors and comparing the two. The helpers
 * below copy points out, compare them within a tolerance, and count change events from the moment
 * a counter is attached, so a counter has to be created after the setup edits.
 */
#include "paths/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "paths/CubicBezierUtility.h"
#include "paths/MinMax3D.h"
#include "paths/PathTestUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

using eng::Vec3;
using pathtest::Near;
using Mode = BezierPath::ControlMode;

namespace {

// Takes a snapshot by value, so a test can compare the points before and after an edit.
std::vector<Vec3> Points(const BezierPath& path) {
  std::vector<Vec3> p;
  for (int i = 0; i < path.NumPoints(); ++i) p.push_back(path.GetPoint(i));
  return p;
}

// The size check comes first because a fatal assertion returns from this helper, which keeps the
// loop from indexing past the end of expected. It doesn't stop the calling test, which carries on
// with its next statement.
void ExpectPoints(const BezierPath& path, const std::vector<Vec3>& expected, float tolerance = 1e-5f) {
  ASSERT_EQ(path.NumPoints(), static_cast<int>(expected.size()));
  for (int i = 0; i < path.NumPoints(); ++i) EXPECT_TRUE(Near(path.GetPoint(i), expected[i], tolerance)) << "point " << i;
}

// Counts change events raised after its construction. The callback captures this counter's
// address, so the counter must stay where it was built and still exist whenever the path raises an
// event.
struct EventCounter {
  explicit EventCounter(BezierPath& path) { path.OnModified().Subscribe([this] { ++count; }); }
  int count = 0;
};

// Anchors of an open path along a zig-zag, used by the editing tests.
BezierPath ZigZag(int anchors, Mode mode) {
  std::vector<Vec3> pts;
  // Odd anchors are shifted by 6 along z, so three anchors give (0,0,0), (10,0,6), (20,0,0).
  for (int i = 0; i < anchors; ++i) pts.push_back(Vec3(10.0f * i, 0.0f, (i % 2) * 6.0f));
  BezierPath path(pts);
  // The path is built in automatic mode first. Leaving that mode moves nothing, so the manual
  // modes start with the automatic controls, about 0.117 from the middle anchor: 0.01 times the
  // anchor spacing of sqrt(136).
  path.SetControlPointMode(mode);
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction from points

TEST(BezierPathBuild, ThreePointsGetAutomaticControlsOnTheBisector) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  BezierPath path(pts);
  // The middle controls sit 0.01 * 10 = 0.1 from their anchor. The directions to its neighbours
  // are (-1,0,0) and (0,0,1), and their normalised difference is (-1,0,-1) / sqrt(2), so each
  // component of the offset is 0.1 / sqrt(2). An end control is the midpoint between its end
  // anchor and the neighbour's control: halfway from (0,0,0) to (10-k,0,-k) is ((10-k)/2, 0,
  // -k/2).
  const float k = 0.1f / std::sqrt(2.0f);
  ExpectPoints(path, {{0, 0, 0},
                      {(10 - k) / 2, 0, -k / 2},
                      {10 - k, 0, -k},
                      {10, 0, 0},
                      {10 + k, 0, k},
                      {10 + k / 2, 0, 5 + k / 2},
                      {10, 0, 10}});
  EXPECT_EQ(path.NumPoints(), 7);
  EXPECT_EQ(path.NumAnchorPoints(), 3);
  EXPECT_EQ(path.NumSegments(), 2);
  EXPECT_EQ(path.ControlPointMode(), Mode::Automatic);
  EXPECT_FLOAT_EQ(path.AutoControlLength(), 0.01f);
  EXPECT_EQ(path.Space(), PathSpace::xyz);
  EXPECT_FALSE(path.IsClosed());
}

TEST(BezierPathBuild, TwoPointsMakeAStraightSegment) {
  const std::vector<Vec3> pts{{0, 0, 0}, {8, 0, 4}};
  BezierPath path(pts);
  // With no interior anchor there is no bisector to use, so the controls fall at a quarter and
  // three quarters of the chord: 0.25 * (8,0,4) = (2,0,1).
  ExpectPoints(path, {{0, 0, 0}, {2, 0, 1}, {6, 0, 3}, {8, 0, 4}});
  EXPECT_EQ(path.NumSegments(), 1);
}

TEST(BezierPathBuild, LongListKeepsEveryAnchorAndAnAnglePerAnchor) {
  std::vector<Vec3> pts;
  for (int i = 0; i < 50; ++i) pts.push_back(Vec3(i * 2.0f, std::sin(i * 0.3f), std::cos(i * 0.7f) * 3.0f));
  BezierPath path(pts);
  ASSERT_EQ(path.NumAnchorPoints(), 50);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(path.GetPoint(3 * i), pts[i]);
    EXPECT_EQ(path.GetAnchorNormalAngle(i), 0.0f);
  }
  // Interior controls lie on one line through their anchor, on opposite sides.
  for (int a = 3; a < path.NumPoints() - 1; a += 3) {
    const Vec3 before = path.GetPoint(a - 1) - path.GetPoint(a);
    const Vec3 after = path.GetPoint(a + 1) - path.GetPoint(a);
    // These controls are only hundredths of a unit from their anchor, while x runs up to 98, so
    // float rounding of the positions shows up in the angle and the tolerance has to allow for it.
    EXPECT_NEAR(eng::Angle(before, after), 180.0f, 0.05f) << "anchor " << a;
  }
}

TEST(BezierPathBuild, FewerThanTwoPointsLogOnceAndLeaveAnEmptyPath) {
  // Zero and one point are both below the minimum, and closing the path doesn't lower it: the
  // constructor is asked for a loop here and still leaves the path empty.
  for (size_t count : {0u, 1u}) {
    eng::LogCapture log;
    const std::vector<Vec3> pts(count, Vec3(1, 2, 3));
    BezierPath path(pts, true, PathSpace::xz);
    EXPECT_EQ(log.Count("Path requires at least 2 anchor points."), 1) << count << " points";
    // Counted before the calls below, so this covers construction alone and says nothing about
    // what the later calls log.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_EQ(path.NumPoints(), 0);
    EXPECT_EQ(path.NumSegments(), 0);
    EXPECT_EQ(path.NumAnchorPoints(), 0);

    // Nothing that can be done to it fails or invents points.
    path.SetIsClosed(false);
    path.SetIsClosed(true);
    path.SetSpace(PathSpace::xyz);
    path.SetSpace(PathSpace::xy);
    path.SetControlPointMode(Mode::Aligned);
    path.SetControlPointMode(Mode::Automatic);
    path.SetAutoControlLength(0.5f);
    path.SetIsClosed(false);
    path.AddSegmentToEnd(Vec3(1, 0, 0));
    path.AddSegmentToStart(Vec3(1, 0, 0));
    path.SplitSegment(Vec3(0.0f), 0, 0.5f);
    path.DeleteSegment(0);
    path.MovePoint(0, Vec3(1, 1, 1));
    path.ResetNormalAngles();
    EXPECT_EQ(path.NumPoints(), 0);
    const Bounds b = path.PathBounds();
    // An empty path has no curve to enclose, yet its box must still hold finite numbers, not
    // infinities or NaN from an untouched minimum and maximum.
    EXPECT_TRUE(pathtest::Finite(b.center) && pathtest::Finite(b.size));
    // Asking for a segment of an empty path yields zero vectors instead of reading the list.
    EXPECT_EQ(path.GetPointsInSegment(0)[0], Vec3(0.0f));
  }
}

TEST(BezierPathBuild, FromTwoDimensionalPointsLiesInTheXyPlane) {
  const std::vector<eng::Vec2> pts{{0, 0}, {4, 3}, {8, 0}};
  BezierPath flat(pts);
  EXPECT_EQ(flat.Space(), PathSpace::xy);
  for (const Vec3& p : Points(flat)) EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(flat.GetPoint(3), Vec3(4, 3, 0));

  BezierPath free(pts, PathSpace::xyz);
  EXPECT_EQ(free.Space(), PathSpace::xyz);
  EXPECT_EQ(free.GetPoint(6), Vec3(8, 0, 0));

  BezierPath xz(pts, PathSpace::xz, false);
  EXPECT_EQ(xz.Space(), PathSpace::xz);
  // The 2D points have no depth, so z is the thinnest axis and y moves into z.
  EXPECT_EQ(xz.GetPoint(3), Vec3(4, 0, 3));
}

TEST(BezierPathBuild, FromACentreMakesTwoAlignedAnchors) {
  BezierPath path(Vec3(1, 2, 3));
  // The template around the centre is (-2,0,0), (-1,0.5,0), (1,-0.5,0), (2,0,0); adding (1,2,3)
  // gives these points. The tolerance is zero because these values are exact in floating point.
  ExpectPoints(path, {{-1, 2, 3}, {0, 2.5f, 3}, {2, 1.5f, 3}, {3, 2, 3}}, 0.0f);
  EXPECT_EQ(path.ControlPointMode(), Mode::Aligned);
  EXPECT_EQ(path.NumAnchorPoints(), 2);

  BezierPath flat(Vec3(0.0f), false, PathSpace::xz);
  // In the xz plane the half-unit offsets of the controls go into z instead of y.
  ExpectPoints(flat, {{-2, 0, 0}, {-1, 0, 0.5f}, {1, 0, -0.5f}, {2, 0, 0}}, 0.0f);

  BezierPath closed(Vec3(0.0f), true);
  // Closing adds the two controls of the segment that leads back to the start, which takes the
  // count from 4 to 6.
  EXPECT_EQ(closed.NumPoints(), 6);
  EXPECT_EQ(closed.NumSegments(), 2);
}

// ---------------------------------------------------------------------------------------------------------
// Counts and segments

TEST(BezierPathSegments, PointsInSegmentClampTheIndexAndWrapOnALoop) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  BezierPath path(pts);
  // Out-of-range segment indices clamp to the nearest valid one: with three segments, -5 reads
  // segment 0 and 99 reads segment 2.
  const auto first = path.GetPointsInSegment(-5);
  const auto last = path.GetPointsInSegment(99);
  EXPECT_EQ(first[0], pts[0]);
  EXPECT_EQ(first[3], pts[1]);
  EXPECT_EQ(last[0], pts[2]);
  EXPECT_EQ(last[3], pts[3]);

  path.SetIsClosed(true);
  EXPECT_EQ(path.NumPoints(), 12);
  EXPECT_EQ(path.NumAnchorPoints(), 4);
  EXPECT_EQ(path.NumSegments(), 4);
  // The closing segment ends at the first anchor (index C wraps to 0).
  const auto closing = path.GetPointsInSegment(3);
  EXPECT_EQ(closing[0], pts[3]);
  EXPECT_EQ(closing[1], path.GetPoint(10));
  EXPECT_EQ(closing[2], path.GetPoint(11));
  EXPECT_EQ(closing[3], pts[0]);
}

TEST(BezierPathSegments, AddingAtEitherEndKeepsAnglesAndControls) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {20, 0, 5}};
  BezierPath path(pts);
  path.SetAnchorNormalAngle(0, 30.0f);
  path.SetAnchorNormalAngle(2, 60.0f);
  EventCounter events(path);

  path.AddSegmentToEnd(Vec3(30, 0, 0));
  // Adding at the start shifts the existing points by three indices and the existing anchors by
  // one, so the angle set on anchor 0 is read below at anchor 1, and the one set on anchor 2 at
  // anchor 3.
  path.AddSegmentToStart(Vec3(-10, 0, 5));
  EXPECT_EQ(events.count, 2);
  ASSERT_EQ(path.NumAnchorPoints(), 5);
  EXPECT_EQ(path.GetPoint(0), Vec3(-10, 0, 5));
  EXPECT_EQ(path.GetPoint(12), Vec3(30, 0, 0));
  // The new end anchors copy the angle of the old ones.
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(0), 30.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(1), 30.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(3), 60.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(4), 60.0f);

  // Building the same anchors in one go gives the same automatic controls.
  const std::vector<Vec3> all{{-10, 0, 5}, {0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 0, 0}};
  BezierPath direct(all);
  ExpectPoints(path, Points(direct), 1e-5f);
}

TEST(BezierPathSegments, AddingInAlignedModePlacesTheNewControlsHalfway) {
  BezierPath path(Vec3(0.0f));  // aligned: (-2,0,0) (-1,.5,0) (1,-.5,0) (2,0,0)
  path.AddSegmentToEnd(Vec3(6, 0, 0));
  // Offset = normalise(P[L] - P[L-1]) * |P[L] - anchor| * 0.5 from the old last anchor.
  const Vec3 c1 = Vec3(2, 0, 0) + eng::Normalize(Vec3(1, 0.5f, 0)) * 4.0f * 0.5f;
  EXPECT_TRUE(Near(path.GetPoint(4), c1, 1e-6f));
  EXPECT_TRUE(Near(path.GetPoint(5), (Vec3(6, 0, 0) + c1) * 0.5f, 1e-6f));

  path.AddSegmentToStart(Vec3(-6, 0, 0));
  // The same rule at the other end, in reverse order: after the insertion the old first anchor is
  // at index 3, its new control at 2, and the halfway control at 1.
  const Vec3 s1 = Vec3(-2, 0, 0) + eng::Normalize(Vec3(-2, 0, 0) - Vec3(-1, 0.5f, 0)) * 4.0f * 0.5f;
  EXPECT_TRUE(Near(path.GetPoint(2), s1, 1e-6f));
  EXPECT_TRUE(Near(path.GetPoint(1), (Vec3(-6, 0, 0) + s1) * 0.5f, 1e-6f));
}

// A loop has no free end to extend, so both calls must leave the points alone and raise no event.
TEST(BezierPathSegments, AddingToAClosedPathDoesNothing) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  BezierPath path(pts, true);
  const auto before = Points(path);
  EventCounter events(path);
  path.AddSegmentToEnd(Vec3(5, 5, 5));
  path.AddSegmentToStart(Vec3(5, 5, 5));
  EXPECT_EQ(Points(path), before);
  EXPECT_EQ(events.count, 0);
}

TEST(BezierPathSegments, DeleteNeedsEnoughSegmentsLeft) {
  // deleteAnchor is the point index of an anchor, not its ordinal, so the second anchor is written
  // as 3. Deletion goes ahead with at least two segments on an open path and at least three on a
  // closed one, so two anchors remain in either case.
  struct Case {
    int anchors;
    bool closed;
    int deleteAnchor;
    int anchorsAfter;
  };
  const Case cases[] = {
      {3, false, 3, 2},  // open, two segments: an anchor goes
      {3, false, 0, 2},  // the first anchor
      {3, false, 6, 2},  // the last anchor
      {2, false, 0, 2},  // open, one segment: nothing
      {2, true, 0, 2},   // closed, two segments: nothing
      {3, true, 3, 2},   // closed, three segments: an anchor goes
      {4, true, 0, 3},   // closed, the first anchor
  };
  for (const Case& c : cases) {
    std::vector<Vec3> pts;
    for (int i = 0; i < c.anchors; ++i) pts.push_back(Vec3(10.0f * i, 0.0f, (i % 2) * 7.0f + i));
    BezierPath path(pts, c.closed);
    // Each anchor gets its own angle, 10, 20, 30 and so on, so an angle that slipped to a
    // neighbour after the deletion would show. This is done before the counter is attached, which
    // keeps these changes out of the count.
    for (int i = 0; i < c.anchors; ++i) path.SetAnchorNormalAngle(i, 10.0f * (i + 1));
    EventCounter events(path);
    path.DeleteSegment(c.deleteAnchor);
    SCOPED_TRACE(::testing::Message() << c.anchors << " anchors, closed " << c.closed << ", delete "
                                      << c.deleteAnchor);
    ASSERT_EQ(path.NumAnchorPoints(), c.anchorsAfter);
    EXPECT_EQ(path.NumPoints(), c.closed ? 3 * c.anchorsAfter : 3 * c.anchorsAfter - 2);
    EXPECT_EQ(events.count, c.anchorsAfter == c.anchors ? 0 : 1);
    if (c.anchorsAfter == c.anchors) continue;
    // The remaining anchors and their angles stay together, in order.
    const int gone = c.deleteAnchor / 3;
    int k = 0;
    for (int i = 0; i < c.anchors; ++i) {
      if (i == gone) continue;
      EXPECT_EQ(path.GetPoint(3 * k), pts[i]);
      EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(k), 10.0f * (i + 1));
      ++k;
    }
    // Automatic controls are recomputed: the path equals one built from the remaining anchors.
    std::vector<Vec3> rest;
    for (int i = 0; i < c.anchors; ++i)
      if (i != gone) rest.push_back(pts[i]);
    BezierPath direct(rest, c.closed);
    ExpectPoints(path, Points(direct), 1e-5f);
  }
}

// Index 2 holds the control in front of anchor 1. Once anchor 0 goes, anchor 1 becomes point 0,
// and on a loop the control in front of point 0 is the last entry, so that control has to travel
// from the front of the list to its end. Free mode is set so that no recomputation hides a lost
// control.
TEST(BezierPathSegments, DeleteOfTheFirstAnchorOfAFreeLoopKeepsTheNextAnchorsControl) {
  std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  BezierPath path(pts, true);
  path.SetControlPointMode(Mode::Free);
  const Vec3 firstControlOfA1 = path.GetPoint(2);
  path.DeleteSegment(0);
  EXPECT_EQ(path.GetPoint(0), pts[1]);
  EXPECT_EQ(path.GetPoint(path.NumPoints() - 1), firstControlOfA1);
}

TEST(BezierPathSegments, SplittingAFreeCurveKeepsItsShape) {
  // Aligned mode can keep the shape too, because the controls that a split puts around its new
  // anchor already lie on one line with it.
  for (Mode mode : {Mode::Free, Mode::Aligned}) {
    BezierPath path = ZigZag(3, Mode::Automatic);
    path.SetControlPointMode(mode);
    const auto original = path.GetPointsInSegment(0);
    const float t = 0.3f;
    const Vec3 split = CubicBezierUtility::EvaluateCurve(original, t);
    path.SplitSegment(split, 0, t);
    ASSERT_EQ(path.NumAnchorPoints(), 4);
    EXPECT_TRUE(Near(path.GetPoint(3), split, 1e-5f));
    // Both halves trace the original curve.
    const auto first = path.GetPointsInSegment(0);
    const auto second = path.GetPointsInSegment(1);
    // A step of 0.125 is exact in binary, so u lands on 1 and the ends of both halves are compared
    // too. With t = 0.3, u = 0.5 maps to 0.15 on the original for the first half and to 0.65 for
    // the second.
    for (float u = 0.0f; u <= 1.0f; u += 0.125f) {
      EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurve(first, u), CubicBezierUtility::EvaluateCurve(original, u * t),
                       1e-4f));
      EXPECT_TRUE(Near(CubicBezierUtility::EvaluateCurve(second, u),
                       CubicBezierUtility::EvaluateCurve(original, t + u * (1 - t)), 1e-4f));
    }
  }
}

// A split at 0.25 naturally leaves the new anchor's controls at lengths in the ratio 0.25 to 0.75.
// Mirrored mode has to even them out, so unlike the free and aligned case the shape isn't expected
// to survive.
TEST(BezierPathSegments, SplittingInMirroredModeEvensTheNewAnchorsControls) {
  BezierPath path = ZigZag(3, Mode::Mirrored);
  const auto original = path.GetPointsInSegment(0);
  const Vec3 split = CubicBezierUtility::EvaluateCurve(original, 0.25f);
  path.SplitSegment(split, 0, 0.25f);
  const float before = eng::Distance(path.GetPoint(2), path.GetPoint(3));
  const float after = eng::Distance(path.GetPoint(4), path.GetPoint(3));
  EXPECT_NEAR(before, after, 1e-5f);
  EXPECT_NEAR(eng::Angle(path.GetPoint(2) - path.GetPoint(3), path.GetPoint(4) - path.GetPoint(3)), 180.0f, 0.01f);
}

TEST(BezierPathSegments, SplittingAnAutomaticPathRecomputesItsControls) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  BezierPath path(pts);
  EventCounter events(path);
  // The split position is taken as given and needn't lie on the curve; (5,0,1) simply becomes an
  // anchor. Splitting and recomputing together must raise a single event.
  path.SplitSegment(Vec3(5, 0, 1), 0, 0.5f);
  EXPECT_EQ(events.count, 1);
  BezierPath direct(std::vector<Vec3>{{0, 0, 0}, {5, 0, 1}, {10, 0, 0}, {10, 0, 10}});
  ExpectPoints(path, Points(direct), 1e-5f);
}

// From 350 to 30 the short way is up by 40, through 360. The long way, down by 320, would give 270
// at a quarter instead.
TEST(BezierPathSegments, SplitAngleIsInterpolatedTheShortWay) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  BezierPath path(pts);
  path.SetAnchorNormalAngle(0, 350.0f);
  path.SetAnchorNormalAngle(1, 30.0f);
  path.SplitSegment(Vec3(5, 0, 0), 0, 0.25f);
  ASSERT_EQ(path.NumAnchorPoints(), 4);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(0), 350.0f);
  // 350 + 40 * 0.25 = 360 is stored; its remainder is read back.
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(1), 0.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(2), 30.0f);
}

TEST(BezierPathSegments, SplittingTheClosingSegmentKeepsEveryAngleWithItsAnchor) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  BezierPath path(pts, true);
  path.SetAnchorNormalAngle(0, 10.0f);
  path.SetAnchorNormalAngle(1, 20.0f);
  path.SetAnchorNormalAngle(2, 40.0f);
  // Segment 2 runs from anchor 2 back to anchor 0, so the new angle is halfway between 40 and 10,
  // which is 25. The new anchor goes at the end of the list, and its angle has to be appended
  // likewise or the angles of the existing anchors would shift.
  path.SplitSegment(Vec3(5, 0, 5), 2, 0.5f);
  ASSERT_EQ(path.NumAnchorPoints(), 4);
  // The new anchor is the last one, between A2 and A0.
  EXPECT_EQ(path.GetPoint(9), Vec3(5, 0, 5));
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(0), 10.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(1), 20.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(2), 40.0f);
  EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(3), 25.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Moving points

TEST(BezierPathMove, AutomaticControlsCannotBeMoved) {
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  BezierPath path(pts);
  const auto before = Points(path);
  EventCounter events(path);
  // These are the control indices of a three-anchor path; the anchors 0, 3 and 6 are left out
  // because they can be moved in automatic mode.
  for (int i : {1, 2, 4, 5}) path.MovePoint(i, Vec3(3, 3, 3));
  EXPECT_EQ(Points(path), before);
  EXPECT_EQ(events.count, 0);
}

TEST(BezierPathMove, AutomaticAnchorRecomputesItselfAndItsNeighbours) {
  std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {20, 0, 5}, {30, 0, 0}, {40, 0, 5}};
  BezierPath path(pts);
  EventCounter events(path);
  // Index 6 is the middle of five anchors. The controls of anchors 1 and 3 depend on its position
  // too, so moving it alone isn't enough to match a freshly built path.
  path.MovePoint(6, Vec3(20, 4, 9));
  EXPECT_EQ(events.count, 1);
  pts[2] = Vec3(20, 4, 9);
  ExpectPoints(path, Points(BezierPath(pts)), 1e-5f);
}

TEST(BezierPathMove, AnchorCarriesItsControlsInManualModes) {
  for (Mode mode : {Mode::Aligned, Mode::Mirrored, Mode::Free}) {
    BezierPath path = ZigZag(3, mode);
    const auto before = Points(path);
    const Vec3 delta(1, 2, 3);
    path.MovePoint(3, before[3] + delta);
    const auto after = Points(path);
    for (int i = 0; i < 7; ++i) {
      // Anchor 3 takes its controls 2 and 4 along by the same offset; points 0, 1, 5 and 6 stay
      // put.
      const bool moves = i >= 2 && i <= 4;
      EXPECT_TRUE(Near(after[i], moves ? before[i] + delta : before[i], 1e-5f)) << "mode " << int(mode) << " point " << i;
    }
  }
}

// keepsLine says that the opposite control stays on the line through the anchor, equalLength that
// it also copies the moved control's distance.
TEST(BezierPathMove, ControlsFollowTheirModeOnTheOtherSide) {
  struct Case {
    Mode mode;
    bool keepsLine;
    bool equalLength;
  };
  for (const Case c : {Case{Mode::Aligned, true, false}, Case{Mode::Mirrored, true, true}, Case{Mode::Free, false, false}}) {
    BezierPath path = ZigZag(3, c.mode);
    const auto before = Points(path);
    const Vec3 anchor = before[3];
    const float otherLength = eng::Distance(anchor, before[4]);
    // The new offset is sqrt(14), about 3.742, long, against about 0.117 before. Aligned turns the
    // opposite control and keeps its 0.117, mirrored also stretches it to 3.742, and free leaves
    // it alone. Such a large difference keeps the two length rules from passing for each other.
    const Vec3 moved = anchor + Vec3(-2, 1, -3);
    path.MovePoint(2, moved);
    EXPECT_EQ(path.GetPoint(2), moved);
    const Vec3 other = path.GetPoint(4);
    SCOPED_TRACE(int(c.mode));
    if (c.keepsLine) {
      EXPECT_NEAR(eng::Angle(moved - anchor, other - anchor), 180.0f, 0.01f);
      EXPECT_NEAR(eng::Distance(anchor, other), c.equalLength ? eng::Distance(anchor, moved) : otherLength, 1e-5f);
    } else {
      EXPECT_EQ(other, before[4]);
    }
    // The controls of the other anchors never move.
    EXPECT_EQ(path.GetPoint(1), before[1]);
    EXPECT_EQ(path.GetPoint(5), before[5]);
  }
}

TEST(BezierPathMove, ControlNextToTheLoopSeamMovesItsPartnerAcrossIt) {
  BezierPath path(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, true);
  path.SetControlPointMode(Mode::Mirrored);
  const Vec3 anchor = path.GetPoint(0);
  const Vec3 moved = anchor + Vec3(1, 0, 2);
  path.MovePoint(1, moved);  // second control of A0; its partner is the last entry
  EXPECT_TRUE(Near(path.GetPoint(path.NumPoints() - 1), anchor - Vec3(1, 0, 2), 1e-5f));
}

// The coordinate off the plane is dropped when a point is moved: z = 9 becomes 0 in the xy plane,
// y = 7 becomes 0 in the xz plane.
TEST(BezierPathMove, FlatSpacesKeepMovedPointsOnTheirPlane) {
  BezierPath xy(std::vector<eng::Vec2>{{0, 0}, {5, 5}});
  xy.SetControlPointMode(Mode::Free);
  xy.MovePoint(3, Vec3(6, 6, 9));
  EXPECT_EQ(xy.GetPoint(3), Vec3(6, 6, 0));

  BezierPath xz(Vec3(0.0f), false, PathSpace::xz);
  xz.MovePoint(0, Vec3(1, 7, 1));
  EXPECT_EQ(xz.GetPoint(0), Vec3(1, 0, 1));
}

TEST(BezierPathMove, SuppressedMovesRaiseNothingUntilTheNextChange) {
  BezierPath path = ZigZag(3, Mode::Free);
  EventCounter events(path);
  // Reading the bounds before the move fills any cached box, so the last check fails if the path
  // keeps serving the old one after the event.
  const float before = path.PathBounds().size.y;
  path.MovePoint(3, path.GetPoint(3) + Vec3(0, 20, 0), true);
  path.SetPoint(0, Vec3(0, 0, 0), true);
  EXPECT_EQ(events.count, 0);
  // Writing a point back to its current value still raises an event, unlike the property setters,
  // which compare first. This one call announces the earlier suppressed moves.
  path.SetPoint(6, path.GetPoint(6));
  EXPECT_EQ(events.count, 1);
  EXPECT_GT(path.PathBounds().size.y, before + 5.0f);
}

TEST(BezierPathMove, OutOfRangeIndicesAreReportedAndIgnored) {
  BezierPath path = ZigZag(2, Mode::Free);
  const auto before = Points(path);
  eng::LogCapture log;
  // Two anchors make four points, so 4 is the first index past the end. The four invalid calls
  // here each log one error, and the failed read returns a zero vector.
  path.MovePoint(4, Vec3(1, 1, 1));
  path.SetPoint(-1, Vec3(1, 1, 1));
  EXPECT_EQ(path.GetPoint(17), Vec3(0.0f));
  path.SetAnchorNormalAngle(5, 10.0f);
  EXPECT_EQ(Points(path), before);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 4);
}

// ---------------------------------------------------------------------------------------------------------
// Properties, closing, space

TEST(BezierPathProperties, AutoControlLengthHasAFloorAndOnlyActsOnChange) {
  BezierPath path(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  EventCounter events(path);
  // Zero is raised to the floor of 0.01, which is already the current value, so nothing changes
  // and no event is raised.
  path.SetAutoControlLength(0.0f);
  EXPECT_FLOAT_EQ(path.AutoControlLength(), 0.01f);
  EXPECT_EQ(events.count, 0);

  path.SetAutoControlLength(0.3f);
  EXPECT_EQ(events.count, 1);
  // The neighbouring anchor is 10 away, so the control sits at 0.3 * 10 = 3.
  EXPECT_NEAR(eng::Distance(path.GetPoint(2), path.GetPoint(3)), 3.0f, 1e-5f);

  // Manual mode controls are recomputed too when the length changes.
  path.SetControlPointMode(Mode::Free);
  // Puts the control about 11.18 from its anchor, so the distance of 2 checked next can come only
  // from a recomputation. This move is the second event and the length change the third; leaving
  // automatic mode adds none.
  path.MovePoint(2, Vec3(0, 5, 0));
  path.SetAutoControlLength(0.2f);
  EXPECT_NEAR(eng::Distance(path.GetPoint(2), path.GetPoint(3)), 2.0f, 1e-5f);
  EXPECT_EQ(events.count, 3);
}

TEST(BezierPathProperties, SettersRaiseOnlyWhenTheValueChanges) {
  BezierPath path(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}});
  EventCounter events(path);
  // These five calls repeat the values the path already has after construction.
  path.SetFlipNormals(false);
  path.SetGlobalNormalsAngle(0.0f);
  path.SetIsClosed(false);
  path.SetSpace(PathSpace::xyz);
  path.SetControlPointMode(Mode::Automatic);
  EXPECT_EQ(events.count, 0);
  path.SetFlipNormals(true);
  path.SetGlobalNormalsAngle(45.0f);
  EXPECT_EQ(events.count, 2);
  path.SetControlPointMode(Mode::Free);  // leaving automatic changes nothing
  EXPECT_EQ(events.count, 2);
  // Entering automatic mode does count as a change, because the controls are computed anew.
  path.SetControlPointMode(Mode::Automatic);
  EXPECT_EQ(events.count, 3);
  path.ResetNormalAngles();
  EXPECT_EQ(path.GlobalNormalsAngle(), 0.0f);
  EXPECT_EQ(events.count, 4);
}

TEST(BezierPathProperties, AnchorAnglesAreStoredModulo360) {
  struct Case {
    float set;
    float stored;
  };
  BezierPath path(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}});
  // The expected values match adding one turn and then taking a remainder that keeps its sign: -30
  // gives 330, 725 gives 1085 and so 5, while -400 gives -40 and stays negative.
  for (const Case c : {Case{-30, 330}, Case{725, 5}, Case{-400, -40}, Case{360, 0}, Case{90, 90}}) {
    path.SetAnchorNormalAngle(1, c.set);
    EXPECT_FLOAT_EQ(path.GetAnchorNormalAngle(1), c.stored) << "set " << c.set;
  }
  EventCounter events(path);
  // Relies on the loop's last case, which left 90 on this anchor. The comparison is made on the
  // reduced angle, so 450 counts as no change.
  path.SetAnchorNormalAngle(1, 450.0f);  // stored as 90 again
  EXPECT_EQ(events.count, 0);
}

// Two anchors have no bisector, so automatic closing uses a fixed shape, with controls half the
// anchor distance to either side of the chord. Opening again must return to the quarter points 2
// and 6 rather than keep the lens controls.
TEST(BezierPathClosing, TwoAnchorsCloseIntoALensAndOpenBackToAStraightSegment) {
  BezierPath path(std::vector<Vec3>{{0, 0, 0}, {8, 0, 0}});
  EventCounter events(path);
  path.SetIsClosed(true);
  EXPECT_EQ(events.count, 1);
  // perp = cross(x, up) = (0, 0, 1); h = perp * 8 / 2.
  ExpectPoints(path, {{0, 0, 0}, {0, 0, 4}, {8, 0, 4}, {8, 0, 0}, {8, 0, -4}, {0, 0, -4}});
  path.SetIsClosed(false);
  ExpectPoints(path, {{0, 0, 0}, {2, 0, 0}, {6, 0, 0}, {8, 0, 0}});
  EXPECT_EQ(events.count, 2);

  BezierPath flat(std::vector<eng::Vec2>{{0, 0}, {8, 0}}, true);
  // In the xy plane the lens opens along y.
  ExpectPoints(flat, {{0, 0, 0}, {0, -4, 0}, {8, -4, 0}, {8, 0, 0}, {8, 4, 0}, {0, 4, 0}});
}

TEST(BezierPathClosing, ClosingControlsDependOnTheMode) {
  // Mirrored: the closing controls mirror the end controls.
  BezierPath mirrored = ZigZag(3, Mode::Mirrored);
  // Copied before closing, because the expected controls are worked out from the open path's ends.
  const auto open = Points(mirrored);
  mirrored.SetIsClosed(true);
  ASSERT_EQ(mirrored.NumPoints(), 9);
  EXPECT_TRUE(Near(mirrored.GetPoint(7), 2.0f * open[6] - open[5], 1e-5f));
  EXPECT_TRUE(Near(mirrored.GetPoint(8), 2.0f * open[0] - open[1], 1e-5f));

  // Free: half the gap between the ends, along the end tangents.
  BezierPath free = ZigZag(3, Mode::Free);
  free.SetIsClosed(true);
  // The ends are 20 apart, so the two closing controls each lie 10 from their anchor, pointing
  // away from the existing end control.
  const float dst = eng::Distance(open[6], open[0]);
  EXPECT_TRUE(Near(free.GetPoint(7), open[6] + eng::Normalize(open[6] - open[5]) * dst * 0.5f, 1e-5f));
  EXPECT_TRUE(Near(free.GetPoint(8), open[0] + eng::Normalize(open[0] - open[1]) * dst * 0.5f, 1e-5f));

  // Automatic: the end anchors become ordinary loop anchors, their controls on the bisector line.
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 2, 12}};
  BezierPath loop(pts, true);
  const int c = loop.NumPoints();
  ASSERT_EQ(c, 12);
  for (int a : {0, 9}) {
    const Vec3 anchor = loop.GetPoint(a);
    // The count is added before the remainder because % keeps the sign of a negative operand in
    // C++: for anchor 0, (0 - 1 + 12) % 12 = 11 is the last control. a + 1 needs no wrap, as it is
    // at most 10.
    const Vec3 before = loop.GetPoint((a - 1 + c) % c), after = loop.GetPoint(a + 1);
    EXPECT_NEAR(eng::Angle(before - anchor, after - anchor), 180.0f, 0.05f) << "anchor " << a;
    const Vec3 prevAnchor = loop.GetPoint((a - 3 + c) % c), nextAnchor = loop.GetPoint((a + 3) % c);
    EXPECT_NEAR(eng::Distance(before, anchor), 0.01f * eng::Distance(prevAnchor, anchor), 1e-5f);
    EXPECT_NEAR(eng::Distance(after, anchor), 0.01f * eng::Distance(nextAnchor, anchor), 1e-5f);
  }
}

TEST(BezierPathSpace, LeavingXyzDropsTheThinnestAxis) {
  // A path lying in the y-z plane (x is thinnest): in xy it becomes (z, y, 0), in xz (y, 0, z).
  const std::vector<Vec3> pts{{0, 0, 0}, {0, 4, 10}, {0, -2, 20}};
  BezierPath toXy(pts);
  const auto original = Points(toXy);
  EventCounter events(toXy);
  // For example, the anchor (0,4,10) becomes (10,4,0) here and (4,0,10) in the xz conversion
  // below.
  toXy.SetSpace(PathSpace::xy);
  EXPECT_EQ(events.count, 1);
  for (int i = 0; i < toXy.NumPoints(); ++i) EXPECT_EQ(toXy.GetPoint(i), Vec3(original[i].z, original[i].y, 0));

  BezierPath toXz(pts);
  toXz.SetSpace(PathSpace::xz);
  for (int i = 0; i < toXz.NumPoints(); ++i) EXPECT_EQ(toXz.GetPoint(i), Vec3(original[i].y, 0, original[i].z));

  // Between flat spaces the plane's second axis swaps over; back to xyz nothing moves.
  toXy.SetSpace(PathSpace::xz);
  for (int i = 0; i < toXy.NumPoints(); ++i) EXPECT_EQ(toXy.GetPoint(i), Vec3(original[i].z, 0, original[i].y));
  toXy.SetSpace(PathSpace::xyz);
  for (int i = 0; i < toXy.NumPoints(); ++i) EXPECT_EQ(toXy.GetPoint(i), Vec3(original[i].z, 0, original[i].y));
}

TEST(BezierPathBounds, CoverTheCurveNotJustItsPoints) {
  BezierPath path(Vec3(0.0f));  // an S between (-2,0,0) and (2,0,0)
  const Bounds b = path.PathBounds();
  MinMax3D sampled;
  for (int i = 0; i <= 1000; ++i) sampled.AddValue(CubicBezierUtility::EvaluateCurve(path.GetPointsInSegment(0), i / 1000.0f));
  EXPECT_TRUE(Near(b.min(), sampled.Min, 1e-4f));
  EXPECT_TRUE(Near(b.max(), sampled.Max, 1e-4f));
  // Here y(t) = 1.5 t (1 - t)(1 - 2t), which peaks near 0.144 on both sides, so the true height is
  // about 0.289. A box around the anchors would have no height, and one around the controls would
  // be 1 high.
  EXPECT_GT(b.size.y, 0.2f);  // bulges past the anchors, which are both at y = 0

  // The cached box follows edits.
  path.MovePoint(3, Vec3(2, 0, 5));
  EXPECT_NEAR(path.PathBounds().max().z, 5.0f, 1e-5f);
}

TEST(BezierPathBuild, FromSceneTransformsUsesTheirWorldPositions) {
  eng::Runtime rt;
  eng::SceneObject& parent = rt.CreateObject("Parent");
  // The parent's offset tells world positions from local ones: the second anchor is at (3,2,0)
  // locally but (13,2,0) in the world.
  parent.transform().SetPosition(Vec3(10, 0, 0));
  std::vector<eng::Ref<eng::Transform>> anchors;
  for (int i = 0; i < 4; ++i) {
    eng::SceneObject& o = rt.CreateObject("A" + std::to_string(i), &parent.transform());
    o.transform().SetLocalPosition(Vec3(3.0f * i, (i % 2) * 2.0f, 0));
    anchors.emplace_back(&o.transform());
  }
  // The list still has four entries, one of which refers to a destroyed object. The path skips
  // that entry with one warning and joins its neighbours, so the last anchor, at local x = 9,
  // becomes point 6 at x = 19.
  rt.DestroyImmediate(anchors[2]->gameObject());
  eng::LogCapture log;
  BezierPath path(anchors);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_EQ(path.Space(), PathSpace::xy);
  ASSERT_EQ(path.NumAnchorPoints(), 3);
  EXPECT_EQ(path.GetPoint(0), Vec3(10, 0, 0));
  EXPECT_EQ(path.GetPoint(3), Vec3(13, 2, 0));
  EXPECT_EQ(path.GetPoint(6), Vec3(19, 2, 0));
}
