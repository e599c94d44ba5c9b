// The chase controller: attack switch with its band, grace period, speed regulation, collider, run end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/AttackPlayer.h"
#include "combat/CombatTestKit.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemyMovement.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"

using namespace combat_test;

namespace {

// Steps one chasing enemy frame by frame and checks how distance to the crowd decides its state.
// The fixture builds a root carrying the follower, attack and movement, with a detection child and
// a body child, then runs one frame so the movement's start-up is over before a test begins. Tests
// place the crowd with CrowdAt, run frames, and read back which behaviour is enabled, the speeds,
// the animation number and the collider. Start-up draws random tuning values, so tests that depend
// on exact speeds or braking overwrite them afterwards.
class EnemyMovementTest : public CombatTest {
 protected:
  EnemyMovementTest() {
    crowd = &rt.CreateObject("Crowd");
    crowd->tag = "Crowd";
    // At 100 the crowd is beyond the attack, collider and braking distances (braking is at most
    // 16), so the start-up frame cannot trigger any of them.
    crowd->transform().SetPosition(eng::Vec3(0, 0, 100));

    root = &rt.CreateObject("EnemyRoot");
    auto& anim = root->AddComponent<eng::Animator>();
    anim.parameters.push_back(eng::AnimatorParameter{"anim", "int", 0.0f});
    // The follower has no road here, so it never moves the enemy: distances are set by hand.
    follower = &root->AddComponent<EnemyFollower>();
    attack = &root->AddComponent<AttackPlayer>();
    attack->SetEnabled(false);
    movement = &root->AddComponent<EnemyMovement>();
    movement->roadWidth = 1.5f;
    movement->enemyDistance = 6.0f;
    movement->enemyAttackDistance = 3.0f;
    movement->SetSpeed(6.0f);
    // Detection is created before the body so that it is the root's first child, which the layout
    // check demands when the attack sits on the root.
    eng::SceneObject& detection = rt.CreateObject("Detection", &root->transform());
    detection.AddComponent<eng::CapsuleCollider>().isTrigger = true;
    body = &rt.CreateObject("Enemy", &root->transform());
    // The height is not zero, so a test can tell that shifting the body in x and z leaves y alone.
    body->transform().SetLocalPosition(eng::Vec3(0, 0.25f, 0));
    frames.Run(1);
  }

  void CrowdAt(float distance) { crowd->transform().SetPosition(root->transform().position() + eng::Vec3(0, 0, distance)); }
  // Attacking and Following each demand that the two behaviours are in opposite states. If a
  // switch left both on or both off, both would return false and the checks would notice.
  bool Attacking() const { return attack->enabled() && !follower->enabled(); }
  bool Following() const { return !attack->enabled() && follower->enabled(); }
  int Anim() const { return root->GetComponent<eng::Animator>()->GetInteger("anim"); }
  eng::CapsuleCollider& Collider() const { return *root->GetComponentInChildren<eng::CapsuleCollider>(); }

  eng::SceneObject* crowd = nullptr;
  eng::SceneObject* root = nullptr;
  eng::SceneObject* body = nullptr;
  EnemyFollower* follower = nullptr;
  AttackPlayer* attack = nullptr;
  EnemyMovement* movement = nullptr;
};

TEST_F(EnemyMovementTest, StartDrawsItsTuningOffsetsTheBodyAndSwitchesTheColliderOff) {
  EXPECT_GE(movement->brakingDistance(), 8.0f);
  EXPECT_LE(movement->brakingDistance(), 16.0f);
  EXPECT_GE(movement->speedAdded(), 2.0f);
  EXPECT_LE(movement->speedAdded(), 8.0f);
  const eng::Vec3 p = body->transform().localPosition();
  EXPECT_EQ(p.x, movement->xOffSet);
  EXPECT_GE(p.x, -1.5f);
  // The bound is the roadWidth of 1.5 set in the fixture, taken to either side.
  EXPECT_LE(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.y, 0.25f);
  EXPECT_GE(p.z, -4.0f);
  EXPECT_LE(p.z, 4.0f);
  EXPECT_FALSE(Collider().enabled());
  EXPECT_EQ(movement->transformGetChild1Collider.Get(), &Collider());
  EXPECT_EQ(movement->_player.Get(), &crowd->transform());

  movement->UpdateXOffSet(0.75f);
  EXPECT_EQ(body->transform().localPosition(), eng::Vec3(0.75f, 0.25f, p.z));
}

TEST_F(EnemyMovementTest, NoAttackDuringTheFirstThreeSeconds) {
  CrowdAt(1.0f);
  // The fixture has already run one frame, so the enemy's life began one dt before the current
  // clock.
  const float born = eng::Time::time() - static_cast<float>(frames.dt());
  while (eng::Time::time() - born < 2.95f) {
    frames.Run(1);
    ASSERT_FALSE(attack->enabled()) << "at " << eng::Time::time() - born << " s";
    ASSERT_FALSE(movement->canAttack);
  }
  frames.RunSeconds(0.1);
  EXPECT_TRUE(movement->canAttack);
  EXPECT_TRUE(Attacking());
}

TEST_F(EnemyMovementTest, AttackStartsAtAKeepsUpToTwiceAAndEndsAtTwiceA) {
  CrowdAt(50.0f);
  // The grace period is spent at a distance where no attack is possible, so the steps below depend
  // on distance alone.
  frames.RunSeconds(3.1);
  ASSERT_TRUE(movement->canAttack);
  ASSERT_TRUE(Following());
  struct Step {
    float distance;
    bool attacking;
  };
  // a = 3: the band from 3 to 6 keeps whatever was last decided.
  const Step steps[] = {{10.0f, false}, {3.01f, false}, {3.0f, true}, {4.5f, true}, {5.99f, true},
                        {6.0f, false},  {4.5f, false},  {3.01f, false}, {2.0f, true}, {7.0f, false}};
  // The order of the steps matters: 4.5 attacks when reached from 3.0 but not when reached from
  // 6.0. Both limits are inclusive, so exactly 3.0 starts an attack and exactly 6.0 ends it.
  for (const Step& s : steps) {
    CrowdAt(s.distance);
    frames.Run(1);
    EXPECT_EQ(Attacking(), s.attacking) << "at distance " << s.distance;
    EXPECT_EQ(Following(), !s.attacking) << "at distance " << s.distance;
  }
}

TEST_F(EnemyMovementTest, SpeedRisesWhenFarAndFallsWhenNear) {
  movement->SetSpeedAdded(4.0f);
  movement->SetBrakingDistance(10.0f);
  movement->SetSpeed(2.0f);
  CrowdAt(50.0f);
  const float dt = static_cast<float>(frames.dt());
  float last = movement->speed();
  // Climbing from 2 to 20 at 4 per second takes 4.5 s, so 400 frames reach the cap if a frame
  // lasts at least 0.01125 s.
  for (int i = 0; i < 400; ++i) {
    frames.Run(1);
    EXPECT_NEAR(movement->speed(), std::min(last + 4.0f * dt, 20.0f), 1e-4f);
    EXPECT_NEAR(follower->speed, 0.5f * (last + movement->speed()), 1e-4f) << "the frame's mean speed";
    last = movement->speed();
  }
  EXPECT_EQ(last, 20.0f);

  // 9 is also beyond 6, twice the attack distance, so the enemy brakes while it is still
  // following.
  CrowdAt(9.0f);  // inside the braking distance
  for (int i = 0; i < 400; ++i) {
    frames.Run(1);
    EXPECT_NEAR(movement->speed(), std::max(last - 4.0f * dt, 2.0f), 1e-4f);
    last = movement->speed();
  }
  EXPECT_EQ(last, 2.0f);
  EXPECT_EQ(Anim(), 1);
}

// The road an enemy covers while it speeds up is the same at 30, 60 and 144 frames a second: what its follower
// is told to run, frame by frame, adds up to v0 t + a t^2 / 2.
TEST_F(EnemyMovementTest, ARampCoversTheSameRoadAtAnyFrameRate) {
  for (double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " frames a second");
    movement->SetSpeedAdded(4.0f);
    movement->SetBrakingDistance(10.0f);
    movement->SetSpeed(2.0f);
    // After 3 s the speed is 2 + 4 * 3 = 14, still below the cap of 20, so the plain formula holds
    // and gives 24. Using the end-of-frame speed instead of the mean would overshoot by 0.2 at 30
    // frames a second, far outside the tolerance.
    CrowdAt(50.0f);
    frames.SetDt(1.0 / fps);
    double road = 0.0;
    for (int i = 0; i < static_cast<int>(std::lround(3.0 * fps)); ++i) {
      frames.Run(1);
      road += follower->speed * frames.dt();
    }
    EXPECT_NEAR(road, 2.0 * 3.0 + 0.5 * 4.0 * 3.0 * 3.0, 1e-3);
  }
}

TEST_F(EnemyMovementTest, ColliderComesOnNearTheCrowdAndStaysOn) {
  movement->SetBrakingDistance(8.0f);
  CrowdAt(12.0f);
  frames.Run(5);
  EXPECT_FALSE(Collider().enabled());
  CrowdAt(6.0f);  // within enemyDistance
  frames.Run(1);
  EXPECT_TRUE(Collider().enabled());
  CrowdAt(40.0f);
  frames.Run(5);
  EXPECT_TRUE(Collider().enabled());
  // Braking also switches it on, even beyond enemyDistance.
  Collider().SetEnabled(false);
  // 7 lies between enemyDistance (6) and the braking distance (8), so braking is the only one of
  // the two that can switch it on.
  CrowdAt(7.0f);
  frames.Run(1);
  EXPECT_TRUE(Collider().enabled());
}

TEST_F(EnemyMovementTest, RunEndFreezesTheEnemyWithAnimZero) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    // Despite its name, true is the dead or frozen state. The first pass leaves it true and the
    // follower disabled, so both are restored for the second.
    movement->_isntDead = false;
    follower->SetEnabled(true);
    CrowdAt(50.0f);
    frames.Run(2);
    ASSERT_EQ(Anim(), 1);
    (won ? gm->isWon : gm->isLost) = true;
    frames.Run(1);
    EXPECT_TRUE(movement->_isntDead);
    EXPECT_FALSE(follower->enabled());
    EXPECT_FALSE(attack->enabled());
    EXPECT_EQ(Anim(), 0);
    frames.Run(10);
    EXPECT_EQ(Anim(), 0);
    EXPECT_EQ(follower->speed, 0.0f);
    // A dead enemy no longer switches to an attack, however close.
    CrowdAt(1.0f);
    frames.RunSeconds(3.1);
    EXPECT_FALSE(attack->enabled());
    gm->isWon = gm->isLost = false;
  }
}

TEST_F(EnemyMovementTest, DeadEnemyShowsAnimTwoAndStops) {
  CrowdAt(50.0f);
  frames.Run(2);
  // Set by hand with no run end, the same flag gives animation 2, where a won or lost run gives 0.
  movement->_isntDead = true;
  frames.Run(1);
  EXPECT_EQ(Anim(), 2);
  EXPECT_EQ(follower->speed, 0.0f);
  EXPECT_TRUE(Collider().enabled()) << "a dead enemy counts as braking";
}

}  // namespace
