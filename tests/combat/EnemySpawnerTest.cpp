// The spawner's timing, its list of live enemies and its reset.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/CombatTestKit.h"
#include "combat/EnemySpawner.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"

using namespace combat_test;

namespace {

class EnemySpawnerTest : public CombatTest {
 protected:
  EnemySpawnerTest() {
    // A stand-in enemy: the spawner only instantiates whatever template it is given.
    enemyTemplate = &MarkedTemplate("E", "enemy");
    eng::SceneObject& o = rt.CreateObject("Spawner");
    spawner = &o.AddComponent<EnemySpawner>();
    spawner->enemy = enemyTemplate->ref();
    spawner->enemiesToInstaniate = 4;
    frames.Run(1);  // the start-up
  }

  // Frames until `count` enemies exist in all, with the game time of each frame on which the count rose.
  std::vector<std::pair<float, int>> RunRecording(int frameCount) {
    std::vector<std::pair<float, int>> rises;
    int last = static_cast<int>(spawner->enemies.size());
    for (int i = 0; i < frameCount; ++i) {
      frames.Run(1);
      const int n = SpawnMarker::Count("enemy");
      if (n != last) rises.emplace_back(eng::Time::time(), n);
      last = n;
    }
    return rises;
  }

  // Presses start: the routine sees the flag on the next frame, whose time is returned.
  float PressStart() {
    gm->isGameStart = true;
    frames.Run(1);
    return eng::Time::time();
  }

  eng::SceneObject* enemyTemplate = nullptr;
  EnemySpawner* spawner = nullptr;
};

TEST_F(EnemySpawnerTest, FirstWaveOneAndAHalfSecondsAfterStartThenTheStream) {
  frames.Run(30);  // nothing happens before the start button
  EXPECT_EQ(SpawnMarker::Count("enemy"), 0);

  const float seen = PressStart();
  const auto rises = RunRecording(150);
  ASSERT_GE(rises.size(), 4u);
  const float dt = static_cast<float>(frames.dt());
  // The wave: four in one frame, 1.54 s after the start was seen.
  EXPECT_EQ(rises[0].second, 4);
  EXPECT_GE(rises[0].first - seen, 1.54f - 1e-4f);
  EXPECT_LT(rises[0].first - seen, 1.54f + dt + 1e-4f);
  // The first single spawn a frame or two later, then one per interval.
  EXPECT_EQ(rises[1].second, 5);
  EXPECT_LE(rises[1].first - rises[0].first, 2 * dt + 1e-4f);
  for (size_t i = 2; i < rises.size(); ++i) {
    EXPECT_EQ(rises[i].second, rises[i - 1].second + 1);
    EXPECT_GE(rises[i].first - rises[i - 1].first, spawner->timeToSpownEnemy - dt - 1e-4f);
    EXPECT_LE(rises[i].first - rises[i - 1].first, spawner->timeToSpownEnemy + dt + 1e-4f);
  }
  // Every enemy is the spawner's child and listed, in creation order.
  ASSERT_EQ(spawner->enemies.size(), static_cast<size_t>(SpawnMarker::Count("enemy")));
  for (int i = 0; i < spawner->transform().childCount(); ++i)
    EXPECT_EQ(spawner->enemies[i].Get(), spawner->transform().GetChild(i));
}

TEST_F(EnemySpawnerTest, WithoutAFirstWaveTheStreamBringsTheFirstEnemy) {
  spawner->enemiesToInstaniate = 0;
  const float seen = PressStart();
  const auto rises = RunRecording(120);
  ASSERT_FALSE(rises.empty());
  EXPECT_EQ(rises[0].second, 1);
  const float dt = static_cast<float>(frames.dt());
  EXPECT_GT(rises[0].first - seen, 1.54f);
  EXPECT_LE(rises[0].first - seen, 1.54f + 3 * dt + 1e-4f);
}

// The stream keeps its cadence at any frame rate: each enemy is due an interval after the one before was due,
// not after the frame that noticed it, so at 30 frames a second the stream does not fall behind the one at 144.
class EnemySpawnerRate : public EnemySpawnerTest, public ::testing::WithParamInterface<double> {};

TEST_P(EnemySpawnerRate, TheStreamKeepsItsCadenceAtAnyFrameRate) {
  frames.SetDt(1.0 / GetParam());
  spawner->enemiesToInstaniate = 0;
  spawner->timeToSpownEnemy = 1.01f;  // no whole number of frames at any of the rates
  PressStart();
  const auto rises = RunRecording(static_cast<int>(23 * GetParam()));
  ASSERT_GE(rises.size(), 21u);
  const float dt = static_cast<float>(frames.dt());
  for (size_t i = 1; i <= 20; ++i) {
    const float due = rises[0].first + static_cast<float>(i) * spawner->timeToSpownEnemy;
    EXPECT_GE(rises[i].first, due - 1e-3f) << "enemy " << i;
    EXPECT_LT(rises[i].first, due + dt + 1e-3f) << "enemy " << i << " lags the stream's cadence";
  }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, EnemySpawnerRate, ::testing::Values(30.0, 60.0, 144.0),
                         [](const auto& info) { return std::to_string(std::lround(info.param)) + "fps"; });

TEST_F(EnemySpawnerTest, FinishLineOrLossStopsTheStream) {
  for (bool finish : {true, false}) {
    SCOPED_TRACE(finish ? "finish line" : "lost");
    PressStart();
    frames.RunSeconds(2.0);
    const size_t before = spawner->enemies.size();
    ASSERT_GT(before, 4u);
    (finish ? gm->onfinishLine : gm->isLost) = true;
    frames.RunSeconds(1.0);
    EXPECT_EQ(spawner->enemies.size(), before);
    gm->Restart();
    frames.Run(1);
  }
}

TEST_F(EnemySpawnerTest, ResetDuringTheDelayLeavesNoWaveBehind) {
  PressStart();
  frames.RunSeconds(1.0);
  gm->Restart();  // clears the flags and raises the reset
  EXPECT_TRUE(spawner->enemies.empty());
  frames.RunSeconds(1.0);
  EXPECT_EQ(SpawnMarker::Count("enemy"), 0) << "the old run's wave must not come";

  const float seen = PressStart();
  const auto rises = RunRecording(120);
  ASSERT_FALSE(rises.empty());
  EXPECT_EQ(rises[0].second, 4) << "one wave, not two";
  EXPECT_GE(rises[0].first - seen, 1.54f - 1e-4f);
}

TEST_F(EnemySpawnerTest, ResetDestroysTheChildrenAndEmptiesTheListButNotADetachedObject) {
  PressStart();
  frames.RunSeconds(2.0);
  ASSERT_GT(spawner->enemies.size(), 4u);
  std::vector<eng::Ref<eng::Transform>> old = spawner->enemies;
  // A dying enemy's detection has left its root; it is not the spawner's to destroy.
  eng::SceneObject& detached = rt.CreateObject("Detached");

  gm->Restart();
  EXPECT_TRUE(spawner->enemies.empty());
  EXPECT_FALSE(spawner->isInitialised());
  frames.Run(1);
  for (auto& e : old) EXPECT_FALSE(e);
  EXPECT_EQ(spawner->transform().childCount(), 0);
  EXPECT_FALSE(detached.isDestroyed());
}

TEST_F(EnemySpawnerTest, RemoveFromListForgetsTheFirstOccurrenceOnly) {
  spawner->InstEnemiesInDie(3);
  ASSERT_EQ(spawner->enemies.size(), 3u);
  eng::Transform* second = spawner->enemies[1].Get();
  spawner->enemies.push_back(spawner->enemies[1]);  // listed twice
  spawner->RemoveFromList(second);
  ASSERT_EQ(spawner->enemies.size(), 3u);
  EXPECT_EQ(spawner->enemies[2].Get(), second);
  eng::SceneObject& stranger = rt.CreateObject("Stranger");
  spawner->RemoveFromList(&stranger.transform());
  spawner->RemoveFromList(nullptr);
  EXPECT_EQ(spawner->enemies.size(), 3u);
  // Nothing is destroyed by forgetting.
  EXPECT_FALSE(second->gameObject().isDestroyPending());
}

TEST_F(EnemySpawnerTest, NonPositiveCountCreatesNone) {
  spawner->InstEnemiesInDie(0);
  spawner->InstEnemiesInDie(-3);
  EXPECT_TRUE(spawner->enemies.empty());
}

TEST_F(EnemySpawnerTest, EnemyGoneByOtherMeansLeavesTheList) {
  spawner->InstEnemiesInDie(2);
  eng::Destroy(spawner->enemies[0]->gameObject());
  frames.Run(2);
  ASSERT_EQ(spawner->enemies.size(), 1u);
  EXPECT_TRUE(spawner->enemies[0]);
}

TEST_F(EnemySpawnerTest, DestroyAllComingEnemiesRemovesOnlyThoseNotYetNearTheCrowd) {
  eng::SceneObject& withCollider = rt.CreateDormantObject("EC");
  eng::SceneObject& det = rt.CreateDormantObject("Detection");
  det.transform().SetParent(&withCollider.transform(), false);
  det.AddComponent<eng::CapsuleCollider>().isTrigger = true;
  spawner->enemy = withCollider.ref();
  spawner->InstEnemiesInDie(5);
  // Enemies 1 and 3 have come near the crowd: their collider is on. The others' is off.
  for (int i = 0; i < 5; ++i)
    spawner->enemies[i]->gameObject().GetComponentInChildren<eng::CapsuleCollider>()->SetEnabled(i == 1 || i == 3);
  const eng::Transform* near1 = spawner->enemies[1].Get();
  const eng::Transform* near3 = spawner->enemies[3].Get();
  spawner->DestroyAllComingEnemies();
  ASSERT_EQ(spawner->enemies.size(), 2u);
  EXPECT_EQ(spawner->enemies[0].Get(), near1);
  EXPECT_EQ(spawner->enemies[1].Get(), near3);
  frames.Run(1);
  EXPECT_EQ(spawner->transform().childCount(), 2);
}

}  // namespace
