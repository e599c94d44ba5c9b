// Obstacles that break on their last hit, and injured recruits that join the crowd.
#include <gtest/gtest.h>

#include "combat/CombatTestKit.h"
#include "combat/Enjured.h"
#include "combat/HealAgent.h"
#include "combat/ObstaclDestroy.h"
#include "combat/Outline.h"
#include "game/Agents.h"
#include "game/Crawd.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

using namespace combat_test;

namespace {

// Covers obstacles that lose health by contact and an injured recruit that turns into a crowd
// member. Tests make tagged colliders and pass them straight to OnTriggerEnter, so contacts happen
// in an exact order without relying on physics steps. RecruitTest adds a crowd of one agent and a
// recruit already lying down; its tests then follow the conversion through tags, parent, crowd
// lists, shown gun and healing effect.
class ObstacleRecruitTest : public CombatTest {
 protected:
  eng::Collider& Toucher(const std::string& tag, eng::Transform* parent = nullptr) {
    eng::SceneObject& o = rt.CreateObject("Toucher-" + tag, parent);
    o.tag = tag;
    return o.AddComponent<eng::SphereCollider>();
  }
};

TEST_F(ObstacleRecruitTest, ObstacleBreaksOnItsThirdHitAndLeavesItsEffect) {
  eng::SceneObject& o = eng::Instantiate(Template("obstacle.json"), eng::Vec3(3, 0, 7), eng::QuatIdentity());
  auto& obstacle = *o.GetComponent<ObstaclDestroy>();
  frames.Run(1);
  obstacle.OnTriggerEnter(Toucher("Bullet"));  // bullets pass through
  obstacle.OnTriggerEnter(Toucher("Weapon"));
  // Health is still at its starting 3, so neither of the two contacts above counted.
  EXPECT_EQ(obstacle.healt(), 3.0f);
  obstacle.OnTriggerEnter(Toucher("Player"));
  obstacle.OnTriggerEnter(Toucher("Enemy"));
  EXPECT_EQ(obstacle.healt(), 1.0f);
  EXPECT_FALSE(o.isDestroyPending());
  EXPECT_EQ(SpawnMarker::Count("impact"), 0);

  // The third counting hit takes health from 1 to 0, and the effect appears in the same call,
  // before the obstacle is really gone.
  obstacle.OnTriggerEnter(Toucher("Player"));
  EXPECT_TRUE(o.isDestroyPending());
  ASSERT_EQ(SpawnMarker::Count("impact"), 1);
  std::vector<eng::SceneObject*> fx = LiveNamed("Impact");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0]->transform().position(), eng::Vec3(3, 0, 7));
  // Having no parent, the effect is not removed along with the obstacle.
  EXPECT_EQ(fx[0]->transform().parent(), nullptr);
  // Broken is broken: a later hit in the same frame neither counts nor breaks it twice.
  obstacle.OnTriggerEnter(Toucher("Enemy"));
  EXPECT_EQ(SpawnMarker::Count("impact"), 1);
  // Destruction is only pending until the frame ends. The reference turns false afterwards,
  // whereas a plain pointer could not show that.
  eng::Ref<eng::SceneObject> ref = o.ref();
  frames.Run(1);
  EXPECT_FALSE(ref);
}

class RecruitTest : public ObstacleRecruitTest {
 protected:
  RecruitTest() {
    eng::SceneObject& c = rt.CreateObject("Crowd");
    crowd = &c.AddComponent<Crawd>();
    crowd->SetEnabled(false);  // its own start-up would spawn a grid from a template
    // With the crowd disabled, its lists are filled by hand: one row holding one agent, also
    // entered in allPlayers.
    crowd->bigList.emplace_back();
    eng::Collider& a = Toucher("Player", &c.transform());
    crowd->bigList.back().push_back(a.gameObject().ref());
    crowd->allPlayers.push_back(a.gameObject().ref());
    agentCollider = &a;
    recruit = &eng::Instantiate(Template("recruit.json"), eng::Vec3(2, 0, 10), eng::QuatIdentity());
    frames.Run(3);  // the recruit lies down
  }
  eng::Animator& Anim() { return *recruit->GetComponentInChildren<eng::Animator>(); }
  bool GunShown(const char* name) { return recruit->transform().Find("Model")->Find(name)->gameObject().activeSelf(); }

  Crawd* crowd = nullptr;
  eng::Collider* agentCollider = nullptr;
  eng::SceneObject* recruit = nullptr;
};

TEST_F(RecruitTest, RecruitJoinsTheCrowdShowingTheCrowdsGun) {
  EXPECT_TRUE(Anim().GetBool("Injured"));
  EXPECT_EQ(Anim().currentState(), "Lying");
  crowd->currantGun = 2;  // rocket

  auto& enjured = *recruit->GetComponent<Enjured>();
  enjured.OnTriggerEnter(*agentCollider);

  EXPECT_EQ(recruit->tag, "Player");
  // The first child's tag changes as well, not just the root's.
  EXPECT_EQ(recruit->transform().GetChild(0)->gameObject().tag, "Player");
  EXPECT_EQ(recruit->transform().parent(), &crowd->transform());
  ASSERT_EQ(crowd->allPlayers.size(), 2u);
  EXPECT_EQ(crowd->allPlayers[1].Get(), recruit);
  EXPECT_TRUE(recruit->GetComponent<Agents>()->enabled());
  EXPECT_FALSE(recruit->GetComponent<eng::CapsuleCollider>()->isTrigger);
  EXPECT_TRUE(GunShown("Rocket"));
  EXPECT_FALSE(GunShown("Ak"));
  EXPECT_FALSE(GunShown("Bomb"));
  EXPECT_FALSE(enjured.isenjured);
  EXPECT_FALSE(enjured.enabled());
  EXPECT_FALSE(Anim().GetBool("Injured"));
}

TEST_F(RecruitTest, OnlyAnAgentConvertsAndOnlyOnce) {
  auto& enjured = *recruit->GetComponent<Enjured>();
  // None of these tags may convert the recruit, so it stays injured, untagged and off the crowd's
  // list.
  for (const char* tag : {"Enemy", "Bullet", "Obstacle", "Untagged"}) enjured.OnTriggerEnter(Toucher(tag));
  EXPECT_TRUE(enjured.isenjured);
  EXPECT_EQ(recruit->tag, "Untagged");
  EXPECT_EQ(crowd->allPlayers.size(), 1u);

  enjured.OnTriggerEnter(*agentCollider);
  enjured.OnTriggerEnter(*agentCollider);  // a second agent in the same step
  EXPECT_EQ(crowd->allPlayers.size(), 2u);
  // The fixture listed its own agent without raising this counter, so 1 stands for the single
  // conversion. A second one would have made it 2 and the list 3 long.
  EXPECT_EQ(crowd->numberOfplayers, 1);
}

TEST_F(RecruitTest, AgentWithoutACrowdStillMakesAnAgentOutsideAnyFormation) {
  // This toucher has no parent, so no crowd can be reached through it. The recruit still becomes
  // an agent but is neither parented nor listed.
  eng::Collider& loose = Toucher("Player");
  recruit->GetComponent<Enjured>()->OnTriggerEnter(loose);
  EXPECT_EQ(recruit->tag, "Player");
  EXPECT_EQ(recruit->transform().parent(), nullptr);
  EXPECT_TRUE(recruit->GetComponent<Agents>()->enabled());
  EXPECT_EQ(crowd->allPlayers.size(), 1u);
  EXPECT_TRUE(GunShown("Ak"));  // the crowd's gun is still slot 0
}

TEST_F(RecruitTest, HealEffectOnlyFromTheSecondEntryIntoItsState) {
  auto* heal = recruit->GetComponentInChildren<HealAgent>();
  ASSERT_NE(heal, nullptr);
  EXPECT_TRUE(heal->firstIteration()) << "the first entry happened when the model stood up at start";
  EXPECT_EQ(SpawnMarker::Count("heal"), 0);
  ASSERT_NE(recruit->GetComponentInChildren<Outline>(), nullptr);

  recruit->GetComponent<Enjured>()->OnTriggerEnter(*agentCollider);
  // Conversion clears the Injured flag, and the animator needs these frames to leave Lying.
  // Entering Stand is the second entry, which triggers the effect.
  frames.Run(2);  // Lying -> Stand
  EXPECT_EQ(Anim().currentState(), "Stand");
  ASSERT_EQ(SpawnMarker::Count("heal"), 1);
  std::vector<eng::SceneObject*> fx = LiveNamed("HealFx");
  ASSERT_EQ(fx.size(), 1u);
  const eng::Transform& model = Anim().transform();
  EXPECT_EQ(fx[0]->transform().parent(), &model);
  EXPECT_NEAR(eng::Distance(fx[0]->transform().position(), model.position() + eng::Vec3(0, 2, 0)), 0.0f, 1e-4f);
  // The same entry that shows the effect also removes the outline.
  EXPECT_EQ(recruit->GetComponentInChildren<Outline>(), nullptr);
}

TEST_F(RecruitTest, FirstEntryShowsNothing) {
  eng::SceneObject& m = rt.CreateObject("Model");
  auto& anim = m.AddComponent<eng::Animator>();
  anim.states.emplace_back();
  anim.states[0].name = "S";
  auto& heal = m.AddComponent<HealAgent>();
  heal.healFx = MarkedTemplate("Fx", "fx").ref();
  m.AddComponent<Outline>();
  // The behaviour is attached to a state by hand, so playing that state is enough to enter it,
  // without a recruit or any transitions.
  anim.states[0].behaviours.emplace_back(&heal);
  anim.Play("S");
  EXPECT_EQ(SpawnMarker::Count("fx"), 0);
  EXPECT_NE(m.GetComponent<Outline>(), nullptr);
  EXPECT_TRUE(heal.firstIteration());
  // Playing the same state again counts as a new entry, and this second one creates the effect.
  anim.Play("S");
  EXPECT_EQ(SpawnMarker::Count("fx"), 1);
}

}  // namespace
