// An agent's contacts (pickups, the finish line, enemies and obstacles), its guns and its finish cue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/PickUpWepon.h"
#include "game/Agents.h"
#include "game/GameTestScene.h"
#include "paths/VertexPath.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

using namespace eng;
using game_test::GameScene;

namespace {

// Calls one agent's trigger handler directly with colliders built for the purpose, then reads the
// outcome from the crowd, the game manager, the finish list and the agent. The agent is the one in
// the first slot of the crowd's first row, taken after one frame has run. Tests about the finish
// line first place the crowd along the road, because a contact there counts only late on the road
// and in a started game. Destruction shows after another frame, so tests watch such objects
// through a Ref, which then turns false.
class AgentContacts : public GameScene {
 protected:
  SceneObject* agent = nullptr;
  Agents* agents = nullptr;

  void SetUp() override {
    GameScene::SetUp();
    Load();
    frames.Run(1);
    agent = crowd->bigList[0][0].Get();
    agents = agent->GetComponent<Agents>();
    ASSERT_TRUE(agents);
  }

  Collider& Thing(const std::string& tag, Vec3 at = Vec3(0.0f)) {
    SceneObject& o = rt.CreateObject(tag + "Thing");
    o.tag = tag;
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    return box;
  }
  Collider& Pickup(PickUpWepon::GunsType type) {
    // Placed 50 units to the side so the pickup stays clear of the crowd, and the only contact is
    // the one a test makes itself.
    Collider& c = Thing("Weapon", Vec3(50, 0, 0));
    c.gameObject().AddComponent<PickUpWepon>().guntype = type;
    return c;
  }
  Collider& FinishCollider() { return *Find("/Game/Finish").GetComponent<Collider>(); }

  // Puts the crowd's follower at a fraction of the road; `timer` reads it after the next frame.
  void SetProgress(float fraction) {
    // Speed is zero so the frame refreshes the timer without carrying the crowd past the wanted
    // point: 0.95 of a road 200 long puts it at 190.
    const float length = roadPath->path()->length;
    road->move = true;
    road->speed = 0.0f;
    road->distanceTravelled = fraction * length;
    gm->isGameStart = true;
    frames.Run(1);
  }
  // Gives the slot index only when exactly one gun is active; none or several give -1. Comparing
  // with a slot therefore also proves that the others are hidden.
  static int ShownGun(const Agents& a) {
    int shown = -1, count = 0;
    for (int i = 0; i < static_cast<int>(a.wepons.size()); ++i)
      if (a.wepons[i].wepons->activeSelf()) {
        shown = i;
        ++count;
      }
    return count == 1 ? shown : -1;
  }
};

TEST_F(AgentContacts, PickupSwitchesTheCrowdAndIsUsedUp) {
  Collider& rocket = Pickup(PickUpWepon::GunsType::rocket);
  Ref<SceneObject> rocketObj = rocket.gameObject().ref();
  agents->OnTriggerEnter(rocket);
  EXPECT_EQ(crowd->currantGun, 2);
  EXPECT_FALSE(crowd->pickUpacesse);
  // Another agent touching another pickup in the same step: locked out, the pickup stays.
  Collider& bomb = Pickup(PickUpWepon::GunsType::bomb);
  // The first contact cleared pickUpacesse, so this one must neither change the gun nor use up the
  // bomb.
  crowd->bigList[0][1]->GetComponent<Agents>()->OnTriggerEnter(bomb);
  frames.Run(1);
  EXPECT_FALSE(rocketObj);
  EXPECT_FALSE(bomb.gameObject().isDestroyed());
  EXPECT_EQ(crowd->currantGun, 2);
  for (auto& row : crowd->bigList)
    for (auto& slot : row) EXPECT_EQ(ShownGun(*slot->GetComponent<Agents>()), 2);
}

TEST_F(AgentContacts, FinishCountsOnlyFromNinetyPercentOfTheRoad) {
  SetProgress(0.89f);
  ASSERT_LT(road->timer, 0.9f);
  agents->OnTriggerEnter(FinishCollider());
  EXPECT_FALSE(agents->isfinished);
  EXPECT_FALSE(gm->onfinishLine);
  EXPECT_TRUE(crowd->finishLine.empty());
  EXPECT_EQ(agent->transform().parent(), &crowd->transform());

  SetProgress(0.9f);
  // Multiplying by the length and dividing again can round to just under 0.9, so the next float
  // above it is tried.
  if (road->timer < 0.9f) SetProgress(std::nextafter(0.9f, 1.0f));
  ASSERT_GE(road->timer, 0.9f);
  agents->OnTriggerEnter(FinishCollider());
  EXPECT_TRUE(agents->isfinished);
  EXPECT_TRUE(gm->onfinishLine);
  ASSERT_EQ(crowd->finishLine.size(), 1u);
  EXPECT_EQ(crowd->finishLine[0][0].Get(), agent);
  EXPECT_EQ(agent->transform().parent(), &Find("/Game/Finish/Anchor").transform());
}

TEST_F(AgentContacts, NobodyFinishesBeforeTheRunStarts) {
  // After a reset the road's timer still reads the last level's end until the crowd moves again.
  SetProgress(0.95f);
  gm->NextLevel();
  frames.Run(1);
  ASSERT_GE(road->timer, 0.9f);
  // Looked up again because the reset spawns a new crowd. With the timer still past 0.9, the
  // unstarted game is what must block the finish.
  Agents* fresh = crowd->bigList[0][0]->GetComponent<Agents>();
  fresh->OnTriggerEnter(FinishCollider());
  EXPECT_FALSE(fresh->isfinished);
  EXPECT_FALSE(gm->onfinishLine);
  EXPECT_TRUE(crowd->finishLine.empty());
}

TEST_F(AgentContacts, FinisherIgnoresTheLineButStillDies) {
  SetProgress(0.95f);
  agents->OnTriggerEnter(FinishCollider());
  agents->OnTriggerEnter(FinishCollider());
  ASSERT_EQ(crowd->finishLine.size(), 1u);
  EXPECT_EQ(crowd->finishLine[0].size(), 1u);
  Ref<SceneObject> self = agent->ref();
  agents->OnTriggerEnter(Thing("Enemy"));
  frames.Run(1);
  EXPECT_FALSE(self);
}

TEST_F(AgentContacts, DeathLeavesAnEffectWhereTheAgentStood) {
  // Moved off the origin so an effect left at the origin would fail the distance check.
  crowd->transform().SetPosition(Vec3(2, 0, 5));
  Ref<SceneObject> self = agent->ref();
  for (const char* tag : {"Obstacle", "Enemy"}) {
    // The second slot is the victim, so the fixture's agent must outlive both deaths.
    SceneObject* victim = crowd->bigList[0][1].Get();
    const Vec3 at = victim->transform().position();
    const size_t before = rt.FindGameObjectsWithTag("Effect").size();
    victim->GetComponent<Agents>()->OnTriggerEnter(Thing(tag));
    EXPECT_FALSE(crowd->bigList[0][1]) << tag;  // empty at once
    const auto effects = rt.FindGameObjectsWithTag("Effect");
    ASSERT_EQ(effects.size(), before + 1) << tag;
    SceneObject* effect = effects.back();
    EXPECT_LT(Distance(effect->transform().position(), at), 1e-4f);
    EXPECT_EQ(effect->transform().parent(), nullptr);
    EXPECT_LT(Angle(effect->transform().forward(), Axis::Forward), 0.01f);
    frames.Run(1);  // the pass fills the slot again
  }
  EXPECT_TRUE(self);
  // Other tags do nothing.
  agents->OnTriggerEnter(Thing("Untagged"));
  agents->OnTriggerEnter(Thing("Bullet"));
  frames.Run(1);
  EXPECT_TRUE(self);
}

TEST_F(AgentContacts, ShootingCueHalfASecondAfterTheFinish) {
  SetProgress(0.95f);
  Animator* anim = agent->transform().GetChild(0)->gameObject().GetComponent<Animator>();
  ASSERT_TRUE(anim);
  agents->OnTriggerEnter(FinishCollider());
  // The two waits total 0.6 seconds and bracket the half-second cue: still running at 0.4,
  // shooting by 0.6.
  frames.RunSeconds(0.4);
  EXPECT_EQ(anim->currentState(), "Run");
  frames.RunSeconds(0.2);
  EXPECT_EQ(anim->currentState(), "Shoot");
}

TEST_F(AgentContacts, GunSlotsShowOneAndHideTheRest) {
  struct Case {
    int show;
    int expected;
  };
  // The cases run in order on one agent. Slots 3 and -1 don't exist, so both must leave slot 1
  // showing from the case before.
  for (const Case& c : std::vector<Case>{{2, 2}, {2, 2}, {0, 0}, {1, 1}, {3, 1}, {-1, 1}}) {
    agents->SetactiveTheGun(c.show);
    EXPECT_EQ(ShownGun(*agents), c.expected) << "show " << c.show;
  }
  agents->HideGun(1);
  EXPECT_FALSE(agents->wepons[1].wepons->activeSelf());
  EXPECT_FALSE(agents->wepons[0].wepons->activeSelf());
  LogCapture log;
  agents->HideGun(5);
  EXPECT_TRUE(log.Contains("no gun slot 5"));
}

TEST_F(AgentContacts, NewAgentShowsTheCrowdsGun) {
  // Set before the agent is created, since the new agent takes its gun from the crowd as it
  // starts.
  crowd->currantGun = 1;
  SceneObject& recruit = Instantiate(AgentTemplate(), Vec3(0, 0, 0), QuatIdentity());
  frames.Run(1);
  EXPECT_EQ(ShownGun(*recruit.GetComponent<Agents>()), 1);
}

}  // namespace
