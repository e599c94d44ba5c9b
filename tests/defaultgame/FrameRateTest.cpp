// What the player does and meets in the default game at 30, 60 and 144 frames a second: the same drags over the
// same seconds put the crowd in the same place, and the enemies come at the same times.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "combat/EnemySpawner.h"
#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "platform/scene/Input.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

using namespace eng;

namespace {

struct Sample {
  double time = 0;
  float travelled = 0, localX = 0;
  Vec3 world{0.0f};
  int spawned = 0, agents = 0, score = 0;
};

// Plays the first `seconds` of a seeded level at `fps`, the finger weaving across the road by the clock.
std::vector<Sample> Play(uint64_t seed, double fps, double seconds) {
  SettingsStore::UseMemory();
  Random::InitState(seed);
  AdKitSim::Reset();
  Screen::SetSize(540, 960);
  Runtime rt;
  LoadResult load = SceneLoader::LoadSceneFile(test::GameScene());
  EXPECT_TRUE(load.ok) << load.Message();
  test::FrameDriver frames(rt, 1.0 / fps);
  frames.Run(2);
  frames.PointerDown(270, 480);  // the finger down on the road of the start page, then the run starts
  frames.Run(1);
  GameManager::instance->StartButton();
  auto* spawner = rt.FindObjectOfType<EnemySpawner>();
  std::set<const Transform*> last;
  std::vector<Sample> samples;
  int spawned = 0;
  const int total = static_cast<int>(std::lround(seconds * fps));
  for (int f = 1; f <= total; ++f) {
    const double t = f / fps;
    const float x = 270.0f + 160.0f * static_cast<float>(std::sin(2.0 * M_PI * t / 3.2));
    frames.PointerMove(x, 480);
    frames.Run(1);
    std::set<const Transform*> now;
    for (const auto& e : spawner->enemies)
      if (e) {
        now.insert(e.Get());
        if (!last.count(e.Get())) ++spawned;
      }
    last = now;
    if (f % static_cast<int>(std::lround(fps)) == 0) {
      Sample s;
      s.time = t;
      s.travelled = Crawd::instance->follower->distanceTravelled;
      s.localX = Crawd::instance->transform().localPosition().x;
      s.world = Crawd::instance->transform().position();
      s.spawned = spawned;
      s.agents = static_cast<int>(Crawd::instance->allPlayers.size());
      s.score = GameManager::instance->ScoreAchived();
      samples.push_back(s);
    }
  }
  SettingsStore::UseMemory();
  return samples;
}

// Seeds 1 and 2, the first 20 seconds: the crowd stands where the drag puts it at every rate (on the bends its
// holder's turn, smoothed over frames, leaves about two hundredths of a unit between 30 and 60 frames a second),
// and the enemies come in the same seconds. Hits and deaths are left out: contacts fall on frame boundaries, so
// which bullet meets which enemy first may differ, and from there the runs part ways.
TEST(FrameRates, TheSameDragsPutTheCrowdInTheSamePlaceAndTheEnemiesComeAtTheSameTimes) {
  for (uint64_t seed : {1, 2}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<Sample> at60 = Play(seed, 60, 20);
    for (double fps : {30.0, 144.0}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " frames a second");
      const std::vector<Sample> other = Play(seed, fps, 20);
      ASSERT_EQ(other.size(), at60.size());
      for (size_t i = 0; i < at60.size(); ++i) {
        SCOPED_TRACE("second " + std::to_string(i + 1));
        EXPECT_NEAR(other[i].travelled, at60[i].travelled, 0.01f);
        EXPECT_NEAR(other[i].localX, at60[i].localX, 0.002f);
        // The turn smoothed as rate x frame time left 0.04 between 30 and 60 frames a second here.
        EXPECT_LT(Distance(other[i].world, at60[i].world), 0.03f);
        EXPECT_EQ(other[i].spawned, at60[i].spawned);
      }
    }
  }
}

}  // namespace
