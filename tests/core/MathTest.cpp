// The vector and rotation conventions every part of the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

using namespace eng;

namespace {

// Checks the vector, angle, interpolation, rotation, rounding, random and noise functions against
// hand-worked numbers and against properties they must keep. Vectors are compared component by
// component within an absolute tolerance. Rotations are mostly compared as the angle between two
// quaternions, because different Euler angles can describe the same turn. The random generator
// keeps its state between calls, so each test that draws from it sets the seed first.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, NormalizeUsesItsThreshold) {
  ExpectVec(Normalize(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
  // The two short inputs straddle the cut-off: length 0.000009 must give exactly zero, while
  // 0.00002 still becomes a full unit vector.
  EXPECT_EQ(Normalize(Vec3(0.000009f, 0, 0)), Vec3(0.0f));
  ExpectVec(Normalize(Vec3(0.00002f, 0, 0)), Vec3(1, 0, 0));
}

TEST(Math, CrossFollowsTheFormula) {
  ExpectVec(Cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
  ExpectVec(Cross(Vec3(0, 1, 0), Vec3(0, 0, 1)), Vec3(1, 0, 0));
  // Works out to (21 - 24, 20 - 14, 12 - 15) = (-3, 6, -3). With no component zero, a swapped term
  // or sign shows up.
  ExpectVec(Cross(Vec3(2, 3, 4), Vec3(5, 6, 7)), Vec3(3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5));
}

TEST(Math, AnglesAndSignedAngles) {
  EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180.0f, 1e-4f);
  EXPECT_EQ(Angle(Vec3(0, 0, 0), Vec3(1, 0, 0)), 0.0f);  // the 1e-15 guard
  EXPECT_EQ(Angle(Vec3(1e-9f, 0, 0), Vec3(1e-9f, 0, 0)), 0.0f);
  // Turning from forward to right about up is positive (axis . cross(a, b) >= 0).
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.0f, 1e-4f);
  // Swapping the vectors turns their cross product into (0, -1, 0), against the axis, so the same
  // 90 degrees comes back negative.
  EXPECT_NEAR(SignedAngle(Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)), -90.0f, 1e-4f);
}

TEST(Math, DeltaAngleIsShortestInHalfOpenRange) {
  struct Case {
    float a, b, expected;
  };
  // The range is open at -180 and closed at 180, so a half turn is +180 whichever way it is
  // written: 90 to -90 differs by -180 and gives 180. From 0 to 181 the short way is -179.
  for (const Case c : {Case{10, 30, 20}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{180, 0, 180},
                       Case{0, -180, 180}, Case{0, 540, 180}, Case{90, -90, 180}, Case{0, 181, -179}}) {
    EXPECT_NEAR(DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
  }
}

TEST(Math, LerpsClampTheirFraction) {
  EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
  ExpectVec(Lerp(Vec3(0), Vec3(2), 2.0f), Vec3(2));
  const Quat a = QuatIdentity(), b = Euler(0, 90, 0);
  // A fraction of 2 must stop at b; without the clamp it would carry on to a yaw of 180.
  EXPECT_LT(Angle(Slerp(a, b, 2.0f), b), 1e-2f);
  EXPECT_LT(Angle(Slerp(a, b, 0.5f), Euler(0, 45, 0)), 1e-2f);
}

TEST(Math, QuaternionProductAppliesRightFactorFirst) {
  const Quat yaw = Euler(0, 90, 0);    // forward -> right
  const Quat pitch = Euler(90, 0, 0);  // forward -> down
  // yaw * pitch: pitch first (forward becomes down), then yaw (down stays down).
  ExpectVec(Rotate(yaw * pitch, Vec3(0, 0, 1)), Vec3(0, -1, 0));
  // pitch * yaw: yaw first (forward becomes right), then pitch (right stays right).
  ExpectVec(Rotate(pitch * yaw, Vec3(0, 0, 1)), Vec3(1, 0, 0));
}

TEST(Math, EulerAppliesZThenXThenY) {
  const Quat q = Euler(30, 40, 50);
  // Arguments go in as x, y, z but act in another order: the rightmost factor, 50 about z, turns
  // first, then 30 about x, then 40 about y.
  const Quat composed = AngleAxis(40, Vec3(0, 1, 0)) * AngleAxis(30, Vec3(1, 0, 0)) * AngleAxis(50, Vec3(0, 0, 1));
  EXPECT_LT(Angle(q, composed), 1e-3f);
}

TEST(Math, EulerDecompositionRoundTripsIntoZeroTo360) {
  Random::InitState(7);
  for (int i = 0; i < 500; ++i) {
    // Pitch stays clear of the vertical, while yaw and roll span two turns either way so that
    // wrapping is exercised.
    const Vec3 e(Random::Range(-85.0f, 85.0f), Random::Range(-720.0f, 720.0f), Random::Range(-720.0f, 720.0f));
    const Vec3 d = ToEuler(Euler(e));
    for (float v : {d.x, d.y, d.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Compares rotations, not angles, since a yaw of -700 rightly comes back as 20.
    EXPECT_LT(Angle(Euler(d), Euler(e)), 0.05f) << e.x << " " << e.y << " " << e.z;
  }
  const Vec3 d = ToEuler(Euler(-10, 0, 0));
  EXPECT_NEAR(d.x, 350.0f, 1e-3f);
}

// Angle between two rotations in degrees, from the chord between the quaternions in double: the arc cosine
// of their dot product cannot resolve hundredths of a degree in float.
double RotationGapDegrees(const Quat& a, const Quat& b) {
  const double dot = double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
  // q and -q are the same rotation. Without this flip, such a pair would have a chord of 2 and
  // read as 360 degrees apart.
  const double s = dot < 0.0 ? -1.0 : 1.0;
  const double dw = a.w - s * b.w, dx = a.x - s * b.x, dy = a.y - s * b.y, dz = a.z - s * b.z;
  const double chord = std::sqrt(dw * dw + dx * dx + dy * dy + dz * dz);
  // Unit quaternions a turn of t apart have a chord of 2 sin(t / 4). For 90 degrees the chord is
  // about 0.765, asin(0.383) is 22.5 degrees, and four times that is 90. The min keeps rounding
  // from pushing asin out of its domain.
  return 4.0 * std::asin(std::min(1.0, chord / 2.0)) * 180.0 / 3.14159265358979323846;
}

TEST(Math, EulerDecompositionRecomposesAtEveryPitchUpToStraightUpAndDown) {
  // Holds both poles, points close to them, and pitches written past the vertical: 270 is straight
  // up again, and 90.25 leans over backwards.
  std::vector<float> pitches = {-90.0f, 90.0f, 89.9f, -89.9f, 89.99f, 89.999f, 89.74f, -89.75f, 270.0f, 90.25f};
  for (float p = -90.0f; p <= 90.0f; p += 0.37f) pitches.push_back(p);
  for (float p = 89.0f; p <= 91.0f; p += 0.013f) pitches.push_back(p);
  double worst = 0.0;
  for (float pitch : pitches)
    for (float yaw : {0.0f, 20.0f, 137.0f, 290.0f})
      for (float roll : {0.0f, 30.0f, 200.0f, 359.0f}) {
        const Quat q = Euler(pitch, yaw, roll);
        const Vec3 d = ToEuler(q);
        for (float v : {d.x, d.y, d.z}) {
          ASSERT_GE(v, 0.0f);
          ASSERT_LT(v, 360.0f);
        }
        const double gap = RotationGapDegrees(Euler(d), q);
        worst = std::max(worst, gap);
        EXPECT_LT(gap, 0.02) << "Euler(" << pitch << ", " << yaw << ", " << roll << ") came back as (" << d.x << ", "
                             << d.y << ", " << d.z << ")";
      }
  EXPECT_LT(worst, 0.02);
  // Away from the vertical the angles themselves come back, not just the rotation.
  const Vec3 d = ToEuler(Euler(89.9f, 20.0f, 30.0f));
  EXPECT_NEAR(d.x, 89.9f, 1e-2f);
  // Yaw and roll get a looser tolerance than pitch because near the vertical they turn about
  // almost the same axis, so small errors move easily from one to the other.
  EXPECT_NEAR(d.y, 20.0f, 0.1f);
  EXPECT_NEAR(d.z, 30.0f, 0.1f);
}

TEST(Math, LookRotationBuildsTheDocumentedFrame) {
  const Vec3 f = Normalize(Vec3(1, 0.5f, 2));
  const Quat q = LookRotation(Vec3(1, 0.5f, 2), Vec3(0, 1, 0));
  // The up argument is only a hint and is not perpendicular to f. The frame's right is up x
  // forward, and its true up is then f x r, already of unit length.
  const Vec3 r = Normalize(Cross(Vec3(0, 1, 0), f));
  ExpectVec(Rotate(q, Vec3(0, 0, 1)), f);
  ExpectVec(Rotate(q, Vec3(1, 0, 0)), r);
  ExpectVec(Rotate(q, Vec3(0, 1, 0)), Cross(f, r));
  // Degenerate inputs give a rotation, never NaN.
  EXPECT_TRUE(IsFinite(LookRotation(Vec3(0), Vec3(0, 1, 0))));
  // Forward along up makes their cross product zero, so it offers no right axis.
  EXPECT_TRUE(IsFinite(LookRotation(Vec3(0, 1, 0), Vec3(0, 1, 0))));
}

TEST(Math, RoundingHalvesToEven) {
  struct Case {
    float v;
    int expected;
  };
  // Rounding halves away from zero would give 1 for 0.5 and 3 for 2.5.
  for (const Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.4f, 2},
                       Case{2.6f, 3}}) {
    EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
  }
}

TEST(Random, RangesKeepTheirEnds) {
  Random::InitState(123);
  bool sawLow = false, sawHighMinusOne = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    sawLow |= v == 3;
    sawHighMinusOne |= v == 6;
    const float f = Random::Range(1.0f, 1.6f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 1.6f);
  }
  EXPECT_TRUE(sawLow && sawHighMinusOne);
  // The integer range excludes its upper end, so 5 to 5 is empty, yet it must return 5.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random::InitState(99);
  std::vector<float> a;
  for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0.0f, 1.0f) + static_cast<float>(Random::Range(0, 1000)));
  // Reseeding must restore the whole state: float and integer draws alternate, so one extra draw
  // would shift all that follow.
  Random::InitState(99);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a[i], Random::Range(0.0f, 1.0f) + static_cast<float>(Random::Range(0, 1000)));
}

TEST(Noise, PerlinIsSmoothAndBounded) {
  float prev = PerlinNoise(0.0f, 0.3f);
  for (int i = 1; i < 2000; ++i) {
    const float v = PerlinNoise(i * 0.01f, 0.3f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // Steps of 0.01 may change the value by less than 0.05, also where x crosses whole numbers.
    EXPECT_LT(std::fabs(v - prev), 0.05f);
    prev = v;
  }
  // A constant would pass the checks above, so two distant points must differ.
  EXPECT_NE(PerlinNoise(0.5f, 0.5f), PerlinNoise(3.7f, 1.2f));
}

}  // namespace
