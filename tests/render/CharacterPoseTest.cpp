// Joint angles of the poses: no jump where one pose hands over to the next (blends, getting up), the gun
// stays in the hand where the shots leave it, a run swings opposite limbs, and the dead end on their backs
// and sink away.
#include <gtest/gtest.h>

#include "platform/render/CharacterPose.h"

using namespace eng;

namespace {

CharacterSample Sample(CharacterPoseKind pose, float t, float stride = 0.0f, int gun = 1, float phase = 0.25f) {
  CharacterSample s;
  s.pose = s.previous = pose;
  s.poseTime = s.previousTime = t;
  s.stride = stride;
  s.phase = phase;
  s.gun = gun;
  return s;
}

void ExpectSame(const CharacterAngles& a, const CharacterAngles& b, float tolerance, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(a.lift, b.lift, tolerance);
  EXPECT_NEAR(a.fall, b.fall, tolerance);
  EXPECT_NEAR(a.lean, b.lean, tolerance);
  EXPECT_NEAR(a.head, b.head, tolerance);
  EXPECT_NEAR(a.armLeft.x, b.armLeft.x, tolerance);
  EXPECT_NEAR(a.armLeft.y, b.armLeft.y, tolerance);
  EXPECT_NEAR(a.armRight.x, b.armRight.x, tolerance);
  EXPECT_NEAR(a.armRight.y, b.armRight.y, tolerance);
  EXPECT_NEAR(a.legLeft, b.legLeft, tolerance);
  EXPECT_NEAR(a.legRight, b.legRight, tolerance);
}

const CharacterJoints kAgent = BuildCharacterMesh(CharacterBuild::Agent).joints;
const CharacterJoints kEnemy = BuildCharacterMesh(CharacterBuild::Enemy).joints;

TEST(CharacterPose, ChangesOfPoseStartWhereThePreviousPoseWas) {
  // A blend starts on the previous pose and ends on the new one.
  CharacterSample s = Sample(CharacterPoseKind::Cheer, 0.0f);
  s.previous = CharacterPoseKind::Run;
  s.previousTime = 3.0f;
  s.blend = 0.0f;
  CharacterSample run = Sample(CharacterPoseKind::Run, 3.0f);
  ExpectSame(PoseAngles(s, kAgent), PoseAngles(run, kAgent), 1e-5f, "blend 0");
  s.blend = 1.0f;
  ExpectSame(PoseAngles(s, kAgent), PoseAngles(Sample(CharacterPoseKind::Cheer, 0.0f), kAgent), 1e-5f, "blend 1");

  // A recruit gets up from the very pose it lay in, and ends standing as a runner of the crowd.
  ExpectSame(PoseAngles(Sample(CharacterPoseKind::GetUp, 0.0f, 0.0f, 0), kAgent),
             PoseAngles(Sample(CharacterPoseKind::Lying, 0.0f, 0.0f, 0), kAgent), 1e-5f, "getting up");
  ExpectSame(PoseAngles(Sample(CharacterPoseKind::GetUp, 0.8f, 1.0f), kAgent),
             PoseAngles(Sample(CharacterPoseKind::Run, 0.8f, 1.0f), kAgent), 1e-5f, "got up");
}

TEST(CharacterPose, TheGunStaysInTheHandWhereTheShotsLeaveIt) {
  for (CharacterPoseKind pose : {CharacterPoseKind::Idle, CharacterPoseKind::Run, CharacterPoseKind::Cheer})
    for (float t : {0.0f, 0.3f, 1.7f}) {
      const CharacterAngles a = PoseAngles(Sample(pose, t, 1.0f), kAgent);
      EXPECT_FLOAT_EQ(a.armRight.x, kAgent.gunHold) << "pose " << static_cast<int>(pose) << " at " << t;
      EXPECT_FLOAT_EQ(a.armRight.y, 0.0f);
    }
  // A shot kicks it up, and it is back within a quarter of a second.
  CharacterSample shot = Sample(CharacterPoseKind::Run, 1.0f, 1.0f);
  shot.sinceShot = 0.0f;
  EXPECT_GT(PoseAngles(shot, kAgent).armRight.x, kAgent.gunHold + 0.2f);
  shot.sinceShot = 0.25f;
  EXPECT_FLOAT_EQ(PoseAngles(shot, kAgent).armRight.x, kAgent.gunHold);
  // Empty hands swing, and a kick without a gun is no kick.
  shot.gun = 0;
  shot.sinceShot = 0.0f;
  EXPECT_NE(PoseAngles(shot, kAgent).armRight.x, kAgent.gunHold);
  EXPECT_FLOAT_EQ(PoseAngles(shot, kAgent).lean,
                  PoseAngles(Sample(CharacterPoseKind::Run, 1.0f, 1.0f, 0), kAgent).lean);
}

TEST(CharacterPose, ARunSwingsOppositeLimbsByTheStrideAndStandingStillDoesNot) {
  for (const CharacterJoints* build : {&kAgent, &kEnemy}) {
    const CharacterAngles still = PoseAngles(Sample(CharacterPoseKind::Run, 1.0f, 0.0f, 0), *build);
    EXPECT_FLOAT_EQ(still.legLeft, 0.0f);
    EXPECT_FLOAT_EQ(still.legRight, 0.0f);
    const CharacterAngles stride = PoseAngles(Sample(CharacterPoseKind::Run, 1.0f, 1.0f, 0, 0.25f), *build);
    EXPECT_GT(stride.legLeft, 0.5f);
    EXPECT_FLOAT_EQ(stride.legRight, -stride.legLeft);
    EXPECT_LT(stride.armLeft.x, stride.armRight.x) << "the left arm swings back as the left leg goes forward";
    EXPECT_GT(stride.lean, still.lean) << "a runner leans into the run";
    const CharacterAngles half = PoseAngles(Sample(CharacterPoseKind::Run, 1.0f, 0.5f, 0, 0.25f), *build);
    EXPECT_NEAR(half.legLeft, 0.5f * stride.legLeft, 1e-5f);
  }
  // Brutes paw ahead of them; agents' arms hang.
  EXPECT_GT(PoseAngles(Sample(CharacterPoseKind::Idle, 0.0f, 0.0f, 0), kEnemy).armLeft.x, 0.3f);
  EXPECT_LT(PoseAngles(Sample(CharacterPoseKind::Idle, 0.0f, 0.0f, 0), kAgent).armLeft.x, 0.05f);
}

TEST(CharacterPose, TheDeadAreThrownBackFallOnTheirBacksAndSinkAway) {
  for (const CharacterJoints* build : {&kAgent, &kEnemy}) {
    const auto at = [&](float t) { return PoseAngles(Sample(CharacterPoseKind::Dead, t, 0.0f, 0), *build); };
    EXPECT_LT(at(0.1f).lean, -0.2f) << "struck: thrown back";
    EXPECT_NEAR(at(1.0f).fall, -0.5f * kPi, 1e-4f) << "on its back";
    EXPECT_NEAR(at(1.0f).lift, build->back, 1e-4f) << "resting on its back, not through the road";
    EXPECT_LT(at(2.0f).lift, build->back - 0.25f * build->height) << "sunk away before it is removed";
    // Every step of the fall goes down: no frame jumps back up.
    for (float t = 0.0f; t < 0.5f; t += 1.0f / 60.0f) EXPECT_GE(at(t).fall, at(t + 1.0f / 60.0f).fall - 1e-6f);
  }
}

}  // namespace
