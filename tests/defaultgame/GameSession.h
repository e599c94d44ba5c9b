#pragma once
// Seeded levels of the default game played headless through the real pages, as `throng --headless` does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/RunDirector.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/app/Options.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "support/FrameDriver.h"

namespace eng::test {

inline std::string GameScene() { return SourcePath("assets/scenes/Game.json"); }

struct LevelResult {
  bool won = false;
  double seconds = 0.0;
  std::string line;
};

// Reads "level N: won|lost score=S agents=A seconds=T"; false when the line is not one.
bool ParseLevelLine(const std::string& text, LevelResult& result);

// Plays seeded levels through the real pages, as `throng --headless` does. `eachFrame` runs after every
// frame with the runtime, for checks that look into the scene.
class Session {
 public:
  Session(uint64_t seed, bool autoplay, int levels, bool filterContacts = true, const std::string& road = "") {
    _rt.physics().filterContacts = filterContacts;
    SettingsStore::DeleteAll();  // the level reached is kept between runs: start each session at level 1
    Random::InitState(seed);
    AdKitSim::Reset();
    _load = SceneLoader::LoadSceneFile(GameScene());
    Options options;
    options.headless = true;
    options.autoplay = autoplay;
    options.levels = levels;
    options.road = road;
    _director.Begin(options);
  }

  // Runs until the director has played its levels or `maxSeconds` of game time passed.
  std::vector<LevelResult> Play(double maxSeconds, const std::function<void(Runtime&)>& eachFrame = {}) {
    std::vector<LevelResult> results;
    if (!_load.ok) {
      ADD_FAILURE() << "the game scene does not load: " << _load.Message();
      return results;
    }
    const double dt = 1.0 / 60.0;
    for (int frame = 0; frame < static_cast<int>(maxSeconds / dt) && !_director.Finished(); ++frame) {
      _director.BeforeFrame();
      _rt.Frame(dt);
      _director.AfterFrame();
      if (eachFrame) eachFrame(_rt);
      if (_director.levelsPlayed() > static_cast<int>(results.size())) {
        LevelResult result;
        EXPECT_TRUE(ParseLevelLine(_director.lastLine(), result)) << _director.lastLine();
        results.push_back(result);
      }
    }
    EXPECT_EQ(_director.ExitCode(), 0) << "the director gave up on a level";
    EXPECT_TRUE(_director.Finished()) << "out of time after " << Time::timeAsDouble() << " s of game time";
    return results;
  }

  // Runs `seconds` more of game time after the director's last level, with nobody pressing: the result page
  // it ended on stays up.
  void RunOn(double seconds, const std::function<void(Runtime&)>& eachFrame) {
    const double dt = 1.0 / 60.0;
    for (int frame = 0; frame < static_cast<int>(seconds / dt); ++frame) {
      _rt.Frame(dt);
      eachFrame(_rt);
    }
  }

 private:
  Runtime _rt;
  LoadResult _load;
  RunDirector _director;
};

}  // namespace eng::test
