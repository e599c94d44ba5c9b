// A level played headless from data: the crowd's guns kill the enemies through real contacts, the spawner's
// list empties and the win comes.
#include <gtest/gtest.h>

#include "combat/CombatTestKit.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemySpawner.h"
#include "game/Crawd.h"
#include "paths/BezierPath.h"
#include "paths/PathReload.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/SettingsStore.h"

using namespace combat_test;

namespace {

class LevelPlayTest : public CombatTest {
 protected:
  LevelPlayTest() {
    eng::SettingsStore::UseMemory();
    rt.DestroyImmediate(gm->gameObject());  // the scene brings its own
    gm = nullptr;
  }

  void Load() {
    loaded = eng::SceneLoader::LoadSceneFile(eng::test::SourcePath("tests/fixtures/combat/level.json"));
    ASSERT_TRUE(loaded.ok) << loaded.Message();
    gm = GameManager::instance;
    spawner = rt.FindObjectOfType<EnemySpawner>();
    ASSERT_TRUE(gm && spawner && Crawd::instance);
    auto* road = rt.Find("/Game/Road")->GetComponent<PathReload>();
    const std::vector<eng::Vec3> points{eng::Vec3(0, 0, 0), eng::Vec3(0, 0, 60), eng::Vec3(0, 0, 120)};
    road->bezierPath = std::make_shared<BezierPath>(std::span<const eng::Vec3>(points), false, PathSpace::xyz);
    road->PathCreated();
  }

  eng::LoadResult loaded;
  EnemySpawner* spawner = nullptr;
};

TEST_F(LevelPlayTest, GunsClearTheEnemiesAndTheRunIsWon) {
  Load();
  eng::LogCapture log;
  frames.Run(2);
  gm->StartButton();
  int mostListed = 0;
  const bool ended = frames.RunUntil(
      [&] {
        mostListed = std::max(mostListed, static_cast<int>(spawner->enemies.size()));
        return gm->isWon || gm->isLost;
      },
      60 * 90);
  ASSERT_TRUE(ended) << "the run did not end in 90 s";
  EXPECT_TRUE(gm->isWon);
  EXPECT_FALSE(gm->isLost);
  EXPECT_EQ(log.Count("you win"), 1);
  EXPECT_TRUE(spawner->enemies.empty());

  // The first wave and a stream came, and every enemy created died once, each by a death that scored.
  const int created = SpawnMarker::Count("enemy");
  EXPECT_GT(created, 10);
  EXPECT_GT(mostListed, 3);
  EXPECT_EQ(gm->ScoreAchived(), created);
  // The deaths came from bullets hitting: each hit leaves an impact effect.
  EXPECT_GE(SpawnMarker::Count("impact"), created / 2);
  EXPECT_GT(SpawnMarker::Count("flash"), created);
  EXPECT_FALSE(Crawd::instance->allPlayers.empty());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << testing::PrintToString(log.Texts());
}

}  // namespace
