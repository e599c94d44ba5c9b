// The attack's target choice, the enemy's contacts and its one-time death, and its health.
#include <gtest/gtest.h>

#include "combat/AttackPlayer.h"
#include "combat/Bulet.h"
#include "combat/CombatTestKit.h"
#include "combat/Enemy.h"
#include "combat/EnemyDetection.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemyMovement.h"
#include "combat/EnemySpawner.h"
#include "game/Crawd.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

using namespace combat_test;

namespace {

// One enemy under a spawner, built by hand and already listed in it, beside a crowd with no
// agents. The tests call OnTriggerEnter themselves, so contacts happen exactly when a test says
// and need no overlapping colliders. The attack starts disabled; a test switches it on directly or
// through the finish line.
class EnemyContactTest : public CombatTest {
 protected:
  EnemyContactTest() {
    // A crowd whose own start-up is kept from running: the tests fill its lists.
    eng::SceneObject& c = rt.CreateObject("Crowd");
    c.tag = "Crowd";
    crowd = &c.AddComponent<Crawd>();
    crowd->SetEnabled(false);
    // Agent() writes to the last row of bigList, so one empty row has to exist before its first
    // call.
    crowd->bigList.emplace_back();

    eng::SceneObject& s = rt.CreateObject("Spawner");
    spawner = &s.AddComponent<EnemySpawner>();
    spawner->SetEnabled(false);  // no stream: the enemy is built here
    root = &rt.CreateObject("EnemyRoot", &s.transform());
    root->transform().SetPosition(eng::Vec3(0, 0, 20));
    follower = &root->AddComponent<EnemyFollower>();
    attack = &root->AddComponent<AttackPlayer>();
    attack->SetEnabled(false);
    attack->SetAttackSpeed(4.0f);
    movement = &root->AddComponent<EnemyMovement>();
    movement->enemyAttackDistance = 0.0f;
    eng::SceneObject& d = rt.CreateObject("Detection", &root->transform());
    d.tag = "Enemy";
    capsule = &d.AddComponent<eng::CapsuleCollider>();
    capsule->isTrigger = true;
    detection = &d.AddComponent<EnemyDetection>();
    rt.CreateObject("Enemy", &root->transform());
    spawner->enemies.emplace_back(&root->transform());
    // One frame lets the components start up before a test touches them.
    frames.Run(1);
  }

  eng::SceneObject& Agent(const std::string& name) {
    eng::SceneObject& a = rt.CreateObject(name, &crowd->transform());
    a.tag = "Player";
    a.AddComponent<eng::SphereCollider>();
    // Each agent goes into both crowd lists, in call order, so the first one made is
    // allPlayers[0].
    crowd->bigList.back().push_back(a.ref());
    crowd->allPlayers.push_back(a.ref());
    return a;
  }
  // Makes an object with the given tag and returns its collider, ready to be passed to
  // OnTriggerEnter.
  eng::Collider& Toucher(const std::string& tag) {
    eng::SceneObject& o = rt.CreateObject("Toucher-" + tag);
    o.tag = tag;
    return o.AddComponent<eng::SphereCollider>();
  }

  Crawd* crowd = nullptr;
  EnemySpawner* spawner = nullptr;
  eng::SceneObject* root = nullptr;
  EnemyFollower* follower = nullptr;
  AttackPlayer* attack = nullptr;
  EnemyMovement* movement = nullptr;
  eng::CapsuleCollider* capsule = nullptr;
  EnemyDetection* detection = nullptr;
};

// --- Attack ----------------------------------------------------------------------------------------------

TEST_F(EnemyContactTest, AttackerGivesUpAfter102DeadPicks) {
  for (int i = 0; i < 4; ++i) Agent("A" + std::to_string(i));
  // The four entries stay in the list after their objects are gone, so every pick has something to
  // draw but finds nobody alive.
  for (auto& a : crowd->allPlayers) rt.DestroyImmediate(*a);  // listed but gone
  eng::Random::InitState(99);
  attack->SetEnabled(true);
  frames.Run(1);
  EXPECT_FALSE(attack->enabled());
  EXPECT_FALSE(attack->_player);
  EXPECT_FALSE(detection->isAttacking);
  // Exactly 102 draws were made: the generator is where 102 picks leave it.
  const uint32_t after = eng::Random::NextU32();
  // Same seed, then 102 draws from the same range of four: one draw more or less in the attack
  // would leave the generator elsewhere, and the next numbers would differ.
  eng::Random::InitState(99);
  for (int i = 0; i < 102; ++i) eng::Random::Range(0, 4);
  EXPECT_EQ(after, eng::Random::NextU32());
}

TEST_F(EnemyContactTest, AttackerWithNoCrowdStaysIdle) {
  attack->SetEnabled(true);
  const eng::Vec3 before = root->transform().position();
  // With an empty list the attack neither gives up nor moves, unlike the case above, where the
  // list is full of dead agents and it disables itself.
  frames.Run(10);
  EXPECT_TRUE(attack->enabled());
  EXPECT_FALSE(attack->_player);
  EXPECT_EQ(root->transform().position(), before);
}

TEST_F(EnemyContactTest, AttackerRunsStraightAtOneLiveAgentAndMarksTheEnemyAttacking) {
  Agent("Dead");
  eng::SceneObject& live = Agent("Live");
  // The enemy stands at (0, 0, 20), so this agent is 10 units away along +x, which is the heading
  // checked below. The dead agent shares the list, so a pick that hits it must be drawn again.
  live.transform().SetPosition(eng::Vec3(10, 0, 20));
  rt.DestroyImmediate(*crowd->allPlayers[0]);
  attack->SetEnabled(true);
  frames.Run(1);
  ASSERT_TRUE(attack->_player);
  EXPECT_EQ(attack->_player.Get(), &live.transform());
  EXPECT_TRUE(detection->isAttacking);
  const float dt = static_cast<float>(frames.dt());
  // Measured after the frame that chose the target, so the next frame holds one full step: speed 4
  // times dt.
  const eng::Vec3 p1 = root->transform().position();
  frames.Run(1);
  const eng::Vec3 p2 = root->transform().position();
  EXPECT_NEAR(eng::Distance(p1, p2), 4.0f * dt, 1e-4f);
  EXPECT_NEAR(eng::Dot(root->transform().forward(), eng::Vec3(1, 0, 0)), 1.0f, 1e-4f);
  // The target is kept: the attacker whose agent died stands still.
  rt.DestroyImmediate(live);
  frames.Run(5);
  EXPECT_EQ(root->transform().position(), p2);
}

// --- Detection -------------------------------------------------------------------------------------------

TEST_F(EnemyContactTest, FirstBulletKillsOnceWithOnePointAndAThreeSecondRemoval) {
  gm->SetScoreAchived(7);
  const int feedbackBefore = gm->feedBackToShow;
  // Taken before the hit, because the detection object leaves its parent on death and must keep
  // its world position.
  const eng::Vec3 where = detection->transform().position();
  eng::Ref<eng::SceneObject> rootRef = root->ref();
  eng::Ref<eng::SceneObject> detRef = detection->gameObject().ref();
  eng::Collider& bullet = Toucher("Bullet");

  detection->OnTriggerEnter(bullet);
  EXPECT_EQ(gm->ScoreAchived(), 8);
  EXPECT_EQ(gm->feedBackToShow, feedbackBefore + 1);
  // This flag starts true and is cleared by the death, so false means the enemy has already been
  // killed.
  EXPECT_FALSE(detection->isCollided);
  EXPECT_TRUE(spawner->enemies.empty());
  // Once detached, it no longer goes away along with the root, which is why the removal of both
  // objects is checked below.
  EXPECT_EQ(detection->transform().parent(), nullptr);
  EXPECT_EQ(detection->transform().position(), where);
  // True stands for the stopped enemy here; the finish line test expects false for one that is
  // still running.
  EXPECT_TRUE(movement->_isntDead);
  EXPECT_FALSE(follower->enabled());
  EXPECT_FALSE(attack->enabled());

  // Further bullets in the next 3 seconds add nothing.
  for (int i = 0; i < 5; ++i) detection->OnTriggerEnter(bullet);
  detection->OnTriggerEnter(Toucher("Obstacle"));
  EXPECT_EQ(gm->ScoreAchived(), 8);
  // 2.9 seconds and then 0.2 more put the two checks on either side of the 3 second removal, and
  // show that the later hits did not postpone it.
  frames.RunSeconds(2.9);
  EXPECT_TRUE(rootRef);
  EXPECT_TRUE(detRef);
  frames.RunSeconds(0.2);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(detRef);
}

TEST_F(EnemyContactTest, ObstacleKillsTheEnemy) {
  detection->OnTriggerEnter(Toucher("Obstacle"));
  EXPECT_FALSE(detection->isCollided);
  EXPECT_EQ(gm->ScoreAchived(), 1);
}

TEST_F(EnemyContactTest, AgentContactSwitchesTheColliderOffAndOnlyAnAttackerTakesTheAgentAlong) {
  eng::SceneObject& a = Agent("A");
  // First contact, while not attacking: the collider goes off, but both the enemy and the agent
  // live on.
  detection->OnTriggerEnter(*a.GetComponent<eng::Collider>());
  EXPECT_FALSE(capsule->enabled());
  EXPECT_TRUE(detection->isCollided);
  EXPECT_EQ(crowd->allPlayers.size(), 1u);
  EXPECT_FALSE(a.isDestroyPending());

  detection->isAttacking = true;
  // Calling the handler directly works although the collider is now off. This time the enemy is
  // attacking, so both die and the kill scores a point.
  detection->OnTriggerEnter(*a.GetComponent<eng::Collider>());
  EXPECT_TRUE(crowd->allPlayers.empty());
  // The agent's removal is still pending rather than done, so the reference can be read here.
  EXPECT_TRUE(a.isDestroyPending());
  EXPECT_FALSE(detection->isCollided);
  EXPECT_EQ(gm->ScoreAchived(), 1);
}

TEST_F(EnemyContactTest, FinishLineMakesAPermanentAttacker) {
  Agent("A");
  detection->OnTriggerEnter(Toucher("Finish"));
  EXPECT_FALSE(movement->enabled());
  EXPECT_TRUE(attack->enabled());
  EXPECT_TRUE(follower->enabled()) << "the follower keeps its state";
  // With its movement off, the run's end does not freeze it.
  gm->isWon = true;
  frames.Run(2);
  EXPECT_TRUE(attack->enabled());
  EXPECT_FALSE(movement->_isntDead);
}

TEST_F(EnemyContactTest, PastTheFinishAnAttackerWhoseAgentDiedTakesAnother) {
  // No chase controller calls it off there, so standing still for good would leave the level unable to end.
  eng::SceneObject& a = Agent("A");
  eng::SceneObject& b = Agent("B");
  a.transform().SetPosition(eng::Vec3(0, 0, 10));
  b.transform().SetPosition(eng::Vec3(5, 0, 20));
  detection->OnTriggerEnter(Toucher("Finish"));
  frames.Run(1);
  ASSERT_TRUE(attack->_player);
  eng::SceneObject& first = attack->_player->gameObject();
  // The target is picked at random, so the test works out which agent was taken and expects the
  // other one next.
  eng::SceneObject& other = &first == &a ? b : a;
  crowd->RemoveAgent(first);
  frames.Run(2);
  ASSERT_TRUE(attack->_player);
  EXPECT_EQ(&attack->_player->gameObject(), &other);
  // Read after the new target is taken; five frames later the gap must have shrunk, which shows
  // that it is chased and not merely stored.
  const float before = eng::Distance(root->transform().position(), other.transform().position());
  frames.Run(5);
  EXPECT_LT(eng::Distance(root->transform().position(), other.transform().position()), before);
}

TEST_F(EnemyContactTest, OnTheRoadAnAttackerWhoseAgentDiedStandsStill) {
  Agent("A");
  Agent("B");
  // Enabled directly, with no finish line contact, so the enemy still counts as being on the road.
  // The second agent stays alive and listed, yet must not be picked.
  attack->SetEnabled(true);
  frames.Run(1);
  ASSERT_TRUE(attack->_player);
  crowd->RemoveAgent(attack->_player->gameObject());
  frames.Run(2);
  EXPECT_FALSE(attack->_player) << "the chase controller, not the attack, brings it back to the road";
}

TEST_F(EnemyContactTest, PastTheFinishAnAgentContactLeavesTheEnemyShootable) {
  // The movement that switches the collider back on is off for good after the finish line: switching the
  // collider off here would leave an enemy no bullet can reach, and a level that can never be won.
  eng::SceneObject& a = Agent("A");
  detection->OnTriggerEnter(Toucher("Finish"));
  // Collider on and not attacking is the state in which an ordinary agent contact would switch the
  // collider off. Both are set by hand so that the finish line contact is what makes the
  // difference.
  capsule->SetEnabled(true);
  detection->isAttacking = false;  // its attack has not started yet
  detection->OnTriggerEnter(*a.GetComponent<eng::Collider>());
  EXPECT_TRUE(capsule->enabled());
  detection->OnTriggerEnter(Toucher("Bullet"));
  EXPECT_FALSE(detection->isCollided) << "the bullet still kills it";
  EXPECT_EQ(gm->ScoreAchived(), 1);
}

TEST_F(EnemyContactTest, OtherTagsDoNothing) {
  capsule->SetEnabled(true);
  for (const char* tag : {"Untagged", "Weapon", "Enemy", "Crowd"}) detection->OnTriggerEnter(Toucher(tag));
  // Still true, so the enemy is alive; the list and the score confirm that no death was counted.
  EXPECT_TRUE(detection->isCollided);
  EXPECT_TRUE(capsule->enabled());
  EXPECT_EQ(spawner->enemies.size(), 1u);
  EXPECT_EQ(gm->ScoreAchived(), 0);
}

TEST_F(EnemyContactTest, EnemyWithoutASpawnerDiesWithoutAList) {
  // This root has no spawner above it and no follower, attack or movement of its own, so the death
  // has to manage without any of them.
  eng::SceneObject& fresh = rt.CreateObject("Loose");
  eng::SceneObject& d = rt.CreateObject("Detection", &fresh.transform());
  auto& det = d.AddComponent<EnemyDetection>();
  d.AddComponent<eng::CapsuleCollider>();
  frames.Run(1);
  det.OnTriggerEnter(Toucher("Bullet"));
  EXPECT_FALSE(det.isCollided);
  EXPECT_EQ(gm->ScoreAchived(), 1);
}

TEST_F(EnemyContactTest, EveryTwentiethDeathCountsTowardsTheFeedback) {
  gm->feedBackToShow = 0;
  // Nineteen loose enemies plus the one from the fixture make the twenty deaths.
  for (int i = 0; i < 19; ++i) {
    eng::SceneObject& o = rt.CreateObject("R" + std::to_string(i));
    eng::SceneObject& d = rt.CreateObject("D", &o.transform());
    d.AddComponent<eng::CapsuleCollider>();
    d.AddComponent<EnemyDetection>();
  }
  frames.Run(1);
  for (EnemyDetection* d : rt.FindObjectsOfType<EnemyDetection>())
    if (d != detection) d->OnTriggerEnter(Toucher("Bullet"));
  EXPECT_EQ(gm->feedBackToShow, 19);
  detection->OnTriggerEnter(Toucher("Bullet"));
  // The count runs 0 to 19 and returns to 0 on the twentieth death, while the score keeps all 20
  // points.
  EXPECT_EQ(gm->feedBackToShow, 0);
  EXPECT_EQ(gm->ScoreAchived(), 20);
}

// --- Health ----------------------------------------------------------------------------------------------

TEST_F(EnemyContactTest, HealthSurvivesAtZeroAndGoesTwoSecondsAfterDroppingBelow) {
  eng::SceneObject& h = rt.CreateObject("Health");
  auto& health = h.AddComponent<Enemy>();
  health.SetDamageToDie(1.0f);
  eng::SceneObject& b = rt.CreateObject("Bullet");
  b.tag = "Bullet";
  auto& bulet = b.AddComponent<Bulet>();
  bulet.damage = 1.0f;
  // Far longer than the test runs, so the bullet is still there for its second hit after the 3
  // second wait.
  bulet.TimeToDestroy = 100.0f;
  auto& bc = b.AddComponent<eng::SphereCollider>();
  eng::Ref<eng::SceneObject> ref = h.ref();

  // A touch by another tag must leave the health at 1; the two bullet hits then take it to 0 and
  // to -1.
  health.OnTriggerEnter(Toucher("Player"));
  EXPECT_EQ(health.damageToDie(), 1.0f);
  health.OnTriggerEnter(bc);
  EXPECT_EQ(health.damageToDie(), 0.0f);
  // Longer than the 2 second removal delay, so a removal wrongly started at health 0 would show up
  // here.
  frames.RunSeconds(3.0);
  EXPECT_TRUE(ref) << "health 0 is not below 0";

  health.OnTriggerEnter(bc);
  EXPECT_EQ(health.damageToDie(), -1.0f);
  const float hit = eng::Time::time();
  ASSERT_TRUE(frames.RunUntil([&] { return !ref; }, 200));
  // Removal is noticed at frame steps, so the measured time may be off by up to two frames.
  EXPECT_NEAR(eng::Time::time() - hit, 2.0f, 2 * frames.dt() + 1e-4);
}

TEST_F(EnemyContactTest, BulletTaggedObjectWithoutBuletDealsNoDamage) {
  eng::SceneObject& h = rt.CreateObject("Health");
  auto& health = h.AddComponent<Enemy>();
  health.SetDamageToDie(0.5f);
  // The tag alone is not enough: damage is read from the Bulet component, which this object lacks,
  // so the health stays at 0.5.
  health.OnTriggerEnter(Toucher("Bullet"));
  EXPECT_EQ(health.damageToDie(), 0.5f);
}

}  // namespace
