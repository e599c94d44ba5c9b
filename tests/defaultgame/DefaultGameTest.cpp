// The default game as shipped: its data loads cleanly, and seeded levels played headless come to an end.
#include <gtest/gtest.h>

#include <cstdio>

#include "combat/EnemySpawner.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/RunDirector.h"
#include "paths/PathFollower.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

std::string GameScene() { return test::SourcePath("assets/scenes/Game.json"); }

TEST(DefaultGame, SceneAndTemplatesLoadWithoutErrors) {
  Runtime rt;
  LogCapture log;
  LoadResult r = SceneLoader::LoadSceneFile(GameScene());
  ASSERT_TRUE(r.ok) << r.Message();
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Texts().empty() ? "" : log.Texts().front());
  EXPECT_GE(r.templates.size(), 12u);
}

// Plays one seeded level and reports what happened every few seconds.
std::string PlayLevel(uint64_t seed, bool autoplay, double maxSeconds, bool verbose) {
  Random::InitState(seed);
  AdKitSim::Reset();
  AdKitSim::Options().autoCloseSeconds = 1.0f;
  Runtime rt;
  LoadResult r = SceneLoader::LoadSceneFile(GameScene());
  if (!r.ok) return "load failed: " + r.Message();
  Options options;
  options.headless = true;
  options.autoplay = autoplay;
  options.levels = 1;
  RunDirector director;
  director.Begin(options);
  const double dt = 1.0 / 60.0;
  for (int frame = 0; frame < static_cast<int>(maxSeconds / dt) && !director.Finished(); ++frame) {
    director.BeforeFrame();
    rt.Frame(dt);
    director.AfterFrame();
    if (verbose && frame % 300 == 0 && GameManager::instance && Crawd::instance) {
      auto* spawner = rt.FindObjectOfType<EnemySpawner>();
      std::fprintf(stderr, "t=%.0f start=%d finish=%d timer=%.2f agents=%d enemies=%d score=%d\n", frame * dt,
                   GameManager::instance->isGameStart, GameManager::instance->onfinishLine,
                   Crawd::instance->follower ? Crawd::instance->follower->timer : -1.0f,
                   static_cast<int>(Crawd::instance->allPlayers.size()),
                   spawner ? static_cast<int>(spawner->enemies.size()) : -1, GameManager::instance->ScoreAchived());
    }
  }
  return director.lastLine();
}

TEST(DefaultGame, SeededLevelsEndAndRepeat) {
  const bool verbose = std::getenv("THRONG_TEST_VERBOSE") != nullptr;
  const std::string first = PlayLevel(3, true, 400.0, verbose);
  EXPECT_EQ(first.rfind("level 1: ", 0), 0u) << first;
  EXPECT_EQ(PlayLevel(3, true, 400.0, false), first) << "the same seed plays the same level";
}

}  // namespace
