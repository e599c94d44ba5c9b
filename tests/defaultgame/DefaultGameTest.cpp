// The default game as shipped: its data loads cleanly, a broken copy of it is refused with a message that
// names what is missing, and seeded levels played headless come to an end, the same way every time, with
// nothing of one level left in the next.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "combat/EnemySpawner.h"
#include "combat/Enjured.h"
#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/RunDirector.h"
#include "game/UiManager.h"
#include "paths/PathFollower.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/app/HeadlessFrontend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "support/FrameDriver.h"

using namespace eng;
namespace fs = std::filesystem;

using test::GameScene;
using test::LevelResult;
using test::Session;

namespace {

// --- Data ----------------------------------------------------------------------------------------------

TEST(DefaultGame, SceneAndEveryTemplateLoadWithoutErrors) {
  {
    Runtime rt;
    LogCapture log;
    LoadResult r = SceneLoader::LoadSceneFile(GameScene());
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Texts().empty() ? "" : log.Texts().front());
    EXPECT_GE(r.templates.size(), 12u);
  }
  int templates = 0;
  for (const auto& entry : fs::directory_iterator(test::SourcePath("assets/templates"))) {
    if (entry.path().extension() != ".json") continue;
    Runtime rt;
    LogCapture log;
    LoadResult r = SceneLoader::LoadTemplateFile(entry.path().string());
    EXPECT_TRUE(r.ok) << entry.path().filename() << ": " << r.Message();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << entry.path().filename();
    ++templates;
  }
  EXPECT_GE(templates, 20);
}

// A copy of the shipped data in a temporary folder, to break on purpose.
class BrokenCopy : public ::testing::Test {
 public:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("throng-broken-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(test::SourcePath("assets"), dir, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string ReadScene() const {
    std::ifstream in(dir / "scenes/Game.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteScene(const std::string& text) const { std::ofstream(dir / "scenes/Game.json") << text; }
  fs::path dir;
};

TEST_F(BrokenCopy, SceneWithATemplateRemovedIsRefusedNamingIt) {
  struct Case {
    const char* what;
    std::function<void(BrokenCopy&)> breakIt;
    const char* named;
  };
  const Case cases[] = {
      {"template file deleted", [](BrokenCopy& c) { fs::remove(c.dir / "templates/enemy.json"); }, "enemy.json"},
      {"template entry removed",
       [](BrokenCopy& c) {
         const std::string scene = c.ReadScene();
         const std::string entry = R"("Enemy": "../templates/enemy.json",)";
         const size_t at = scene.find(entry);
         ASSERT_NE(at, std::string::npos) << "the scene's template list changed shape";
         c.WriteScene(scene.substr(0, at) + scene.substr(at + entry.size()));
       },
       "#Enemy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.breakIt(*this);
    Runtime rt;
    LoadResult r = SceneLoader::LoadSceneFile((dir / "scenes/Game.json").string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.Message().find(c.named), std::string::npos) << r.Message();
    EXPECT_EQ(rt.liveObjectCount(), 0) << "a refused scene leaves nothing behind";
  }
}

// --- Whole levels ----------------------------------------------------------------------------------------

// Longest a level may take: the road at the follower's speed, plus the fight at the finish.
constexpr double kLevelBound = 120.0;

TEST(DefaultGame, TheBotWinsMostLevelsAndStandingStillLosesSome) {
  int botWins = 0, stillWins = 0, levels = 0;
  for (uint64_t seed = 11; seed <= 20; ++seed) {
    for (bool autoplay : {true, false}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (autoplay ? " bot" : " standing still"));
      const std::vector<LevelResult> r = Session(seed, autoplay, 1).Play(kLevelBound + 30.0);
      ASSERT_EQ(r.size(), 1u) << "the level did not end";
      EXPECT_LE(r[0].seconds, kLevelBound) << r[0].line;
      EXPECT_GE(r[0].seconds, r[0].won ? 30.0 : 5.0) << "a won level runs the whole road: " << r[0].line;
      (autoplay ? botWins : stillWins) += r[0].won ? 1 : 0;
      ++levels;
    }
  }
  EXPECT_EQ(levels, 20);
  EXPECT_GE(botWins, 7) << "of 10 levels";
  EXPECT_LE(stillWins, 7) << "of 10 levels: standing still must lose some";
  EXPECT_GT(botWins, stillWins) << "steering must beat standing still";
}

TEST(DefaultGame, TheSameSeedPlaysTheSameLevelsLineForLine) {
  auto lines = [] {
    std::string all;
    for (const LevelResult& r : Session(3, true, 3).Play(3 * (kLevelBound + 10.0))) all += r.line + "\n";
    return all;
  };
  const std::string first = lines();
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 3) << first;
  EXPECT_EQ(lines(), first);
}

// The templates' categories and masks only leave out pairs that no component acts on: the levels play the
// same with every pair built.
TEST(DefaultGame, ContactFilteringChangesNoLevel) {
  for (const auto& run : {std::pair<uint64_t, bool>{4, true}, {9, true}, {2, false}}) {
    const uint64_t seed = run.first;
    const bool autoplay = run.second;
    SCOPED_TRACE("seed " + std::to_string(seed));
    size_t pairs[2] = {0, 0};  // the most contact pairs at once, unfiltered and filtered
    auto lines = [&](bool filtered) {
      std::string all;
      auto peak = [&](Runtime& rt) { pairs[filtered] = std::max(pairs[filtered], rt.physics().contactCount()); };
      for (const LevelResult& r : Session(seed, autoplay, 2, filtered).Play(2 * (kLevelBound + 10.0), peak))
        all += r.line + "\n";
      return all;
    };
    const std::string filtered = lines(true);
    EXPECT_EQ(std::count(filtered.begin(), filtered.end(), '\n'), 2) << filtered;
    EXPECT_EQ(lines(false), filtered);
    EXPECT_LT(pairs[1] * 5, pairs[0]) << "filtering left most pairs in: " << pairs[1] << " of " << pairs[0];
  }
}

// Everything of a level that a reset must clear: enemies (and their bodies), bullets, pickups, obstacles,
// recruits, agents, effects and pop-ups are all created per level; the road graph and pages are not.
std::vector<Ref<SceneObject>> LevelObjects(Runtime& rt) {
  std::vector<Ref<SceneObject>> out;
  for (const char* tag : {"Enemy", "Bullet", "Weapon", "Obstacle", "Player"})
    for (SceneObject* o : rt.FindGameObjectsWithTag(tag)) out.push_back(o->ref());
  for (Enjured* e : rt.FindObjectsOfType<Enjured>(true)) out.push_back(e->gameObject().ref());
  return out;
}

TEST(DefaultGame, ThirtyLevelsInARowLeaveNothingBehind) {
  constexpr int kLevels = 30;
  // A dying enemy's body outlives a reset by up to 3 s on its own timer; look after that.
  constexpr double kSettle = 3.5;
  std::vector<int> countAtStart;
  std::vector<Ref<SceneObject>> previous;  // what the last level left when it ended
  int leftBehind = 0;
  bool wasPlaying = false;
  double startedAt = -1.0;
  int levelsSeen = 0;
  std::string firstLeft;
  Session session(5, true, kLevels);
  const std::vector<LevelResult> results = session.Play(kLevels * (kLevelBound + 10.0), [&](Runtime& rt) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const bool playing = gm->isGameStart && !gm->isWon && !gm->isLost;
    const double now = Time::timeAsDouble();
    if (playing && !wasPlaying) startedAt = now;
    if (!playing && wasPlaying) {
      previous = LevelObjects(rt);
      ++levelsSeen;
    }
    if (playing && startedAt >= 0.0 && now - startedAt >= kSettle) {
      countAtStart.push_back(rt.liveObjectCount());
      for (const auto& o : previous)
        if (o && !o->isDestroyPending()) {
          ++leftBehind;
          if (firstLeft.empty()) firstLeft = o->Path() + " (tag " + o->tag + ")";
        }
      previous.clear();
      startedAt = -1.0;
    }
    wasPlaying = playing;
  });
  ASSERT_EQ(static_cast<int>(results.size()), kLevels);
  EXPECT_EQ(levelsSeen, kLevels);
  EXPECT_EQ(leftBehind, 0) << "first one left behind: " << firstLeft;
  ASSERT_EQ(static_cast<int>(countAtStart.size()), kLevels);
  // The count a few seconds into a level depends on the road and the fight so far, not on how many levels
  // came before. Roads grow with the challenge up to level 19; from there on every level plays the hardest
  // band, so the median of the last six levels stays within a little of the six before them (the highest
  // swings by a fifth with the fight).
  auto median = [](std::vector<int> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const int early = median({countAtStart.end() - 12, countAtStart.end() - 6});
  const int late = median({countAtStart.end() - 6, countAtStart.end()});
  std::string counts;
  for (int c : countAtStart) counts += " " + std::to_string(c);
  EXPECT_LE(late, early + early / 10) << "objects at level start grow:" << counts;
}

// What a player sees between levels, frame by frame over a won and a lost level: the "+1" marker and the
// praise word clear themselves every time they show (the word picked anew), none of them is left over the
// result pages or the next start page, and the full-screen ad between levels stops the game under it until
// the player (here the director) presses its close control once its countdown is over. The game's ad cap
// keeps the ad from the end of a session's first level: in three levels the one ad comes after the second.
TEST(DefaultGame, PopUpsClearThemselvesAndNothingPlaysUnderTheAds) {
  struct Shown {
    double since = -1.0;  // game time it was last activated; < 0 while hidden
    int times = 0;
    double longest = 0.0;
    int overstayed = 0;  // frames it was up longer than it lives
  };
  Shown plusOne, praise;
  std::set<std::string> words;
  std::map<int, int> pagesSeen;  // page type -> times shown
  int overPages = 0;             // frames a stale pop-up sat over a result or start page
  int ads = 0, sessions = 0, adsClosedEarly = 0, framesPlayedUnderAds = 0, levelStartsTooSoon = 0;
  bool won = false, lost = false;
  // The bot wins nearly every level; a crowd left standing still loses about half of them. Seeds played both
  // ways, until a level of each kind has been seen.
  const std::pair<uint64_t, bool> runs[] = {{1, true}, {1, false}, {2, true}, {2, false}};
  for (const auto& [seed, autoplay] : runs) {
    if (won && lost) break;
    double pageSince = 0.0, adGameTime = -1.0, adEndedAt = -1.0;
    int page = -1;
    bool adUp = false, countdownOver = false, wasStarted = false;
    Session session(seed, autoplay, 3);
    ++sessions;
    const std::vector<LevelResult> results = session.Play(3 * (kLevelBound + 20.0), [&](Runtime&) {
      UiManager* ui = UiManager::instance;
      GameManager* gm = GameManager::instance;
      if (!ui || !gm) return;
      const double now = Time::timeAsDouble(), real = Time::unscaledTimeAsDouble();
      auto watch = [&](Shown& s, const Ref<SceneObject>& o, double limit) {
        const bool active = o && o->activeSelf();
        if (active && s.since < 0.0) {
          s.since = now;
          ++s.times;
          if (&s == &praise)
            if (const Text* t = o->GetComponent<Text>()) words.insert(t->text);
        }
        if (active) s.longest = std::max(s.longest, now - s.since);
        if (!active) s.since = -1.0;
        if (active && now - s.since > limit) ++s.overstayed;
      };
      watch(plusOne, ui->plusOne, 0.6);
      watch(praise, ui->feedBack, 1.3);
      // No pop-up on a start page; on a result page, after its first moments (the last kill may have just
      // shown them), none up longer than it lives.
      const int type = static_cast<int>(ui->pageType);
      if (type != page) {
        page = type;
        pageSince = now;
        ++pagesSeen[type];
      }
      if (type == static_cast<int>(PageType::Start))
        overPages += ui->plusOne->activeSelf() || ui->feedBack->activeSelf() ? 1 : 0;  // a level starts clean
      else if (type != static_cast<int>(PageType::GamePlay) && now - pageSince >= 0.5) {
        overPages += ui->plusOne->activeSelf() && now - plusOne.since >= 0.5 ? 1 : 0;
        overPages += ui->feedBack->activeSelf() && now - praise.since >= 1.2 ? 1 : 0;
      }
      const AdScreenState ad = AdKitSim::Screen();
      if (ad.showing) {
        if (!adUp) {
          ++ads;
          adGameTime = now;
        }
        adUp = true;
        countdownOver = ad.secondsLeft <= 0.0f;
        if (now != adGameTime) ++framesPlayedUnderAds;
      } else if (adUp) {
        adUp = false;
        adsClosedEarly += countdownOver ? 0 : 1;
        adEndedAt = real;
      }
      const bool started = gm->isGameStart;
      if (started && !wasStarted && adEndedAt >= 0.0 && real - adEndedAt < 0.6) ++levelStartsTooSoon;
      wasStarted = started;
    });
    for (const LevelResult& r : results) (r.won ? won : lost) = true;
  }
  ASSERT_TRUE(won && lost) << "no seed gave both a won and a lost level";
  EXPECT_EQ(plusOne.overstayed, 0) << "the +1 marker stays up (longest " << plusOne.longest << " s)";
  EXPECT_EQ(praise.overstayed, 0) << "the praise word stays up (longest " << praise.longest << " s)";
  EXPECT_EQ(overPages, 0) << "frames with a pop-up left over a result or start page";
  EXPECT_GE(plusOne.times, 10);
  EXPECT_GE(praise.times, 3);
  EXPECT_GE(words.size(), 2u) << "the praise word is picked anew each time";
  EXPECT_GE(pagesSeen[static_cast<int>(PageType::Win)], 1);
  EXPECT_GE(pagesSeen[static_cast<int>(PageType::Lose)], 1);
  EXPECT_GE(pagesSeen[static_cast<int>(PageType::Start)], 2) << "the first and the next start page";
  EXPECT_EQ(ads, sessions) << "one interstitial per session of three levels: after the second, none after the first "
                              "(the session's first level) and the last (its control is not pressed)";
  EXPECT_EQ(framesPlayedUnderAds, 0) << "game time moved under an ad";
  EXPECT_EQ(adsClosedEarly, 0) << "the director closed an ad before its countdown was over";
  EXPECT_EQ(levelStartsTooSoon, 0) << "a level started as the ad went";
}

TEST(DefaultGame, AStuckLevelIsReportedWithWhatIsLeft) {
  // A crowd that never moves, with no enemies coming: nothing can end the level.
  SettingsStore::DeleteAll();
  Random::InitState(3);
  AdKitSim::Reset();
  Runtime rt;
  ASSERT_TRUE(SceneLoader::LoadSceneFile(GameScene()).ok);
  Options options;
  options.headless = true;
  options.levels = 1;
  RunDirector director;
  director.Begin(options);
  LogCapture log;
  const double dt = 1.0 / 60.0;
  const int maxFrames = static_cast<int>((RunDirector::kMaxLevelSeconds + 60.0) / dt);
  for (int frame = 0; frame < maxFrames && !director.Finished(); ++frame) {
    director.BeforeFrame();
    rt.Frame(dt);
    director.AfterFrame();
    if (GameManager::instance && GameManager::instance->isGameStart && Crawd::instance) {
      Crawd::instance->follower->speed = 0.0f;
      if (auto* spawner = rt.FindObjectOfType<EnemySpawner>()) spawner->SetEnabled(false);
    }
  }
  ASSERT_TRUE(director.Finished());
  EXPECT_EQ(director.ExitCode(), 3);
  EXPECT_EQ(director.levelsPlayed(), 0);
  EXPECT_TRUE(log.Contains("did not end within 600 s"));
  int agents = 0;
  for (const auto& a : Crawd::instance->allPlayers) agents += a ? 1 : 0;
  EXPECT_GT(agents, 0);
  EXPECT_TRUE(log.Contains("stuck level: " + std::to_string(agents) + " agents, 0 enemies still listed"));
  EXPECT_TRUE(log.Contains("road covered"));
}

TEST(Headless, ARunEndsAfterItsLevelsAndABrokenSceneEndsItAtOnce) {
  struct Case {
    const char* what;
    std::string scene;
    bool ok;
    const char* says;  // on stdout for a run, on stderr for a refusal
  };
  const Case cases[] = {
      {"the default game", GameScene(), true, "level 1: "},
      {"a scene that is not there", test::SourcePath("assets/scenes/NoSuchScene.json"), false, "NoSuchScene.json"},
      {"a file that is not a scene", test::SourcePath("assets/README.md"), false, "cannot be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore::DeleteAll();
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.offline = true;
    options.levels = 1;
    options.seed = 13;
    options.scene = c.scene;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.ok) {
      EXPECT_EQ(code, 0) << err;
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
    } else {
      EXPECT_NE(code, 0);
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
  }
}

// What ./play runs without a display: Loading loads Game in the background. A Game (or one of its templates)
// that the loader refuses must end the run with the loader's error, with or without --frames.
TEST(Headless, AStartSceneThatCannotLoadEndsTheRunWithTheLoadersError) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::temp_directory_path() / ("throng-broken-assets-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::copy(test::SourcePath("assets"), assets, fs::copy_options::recursive);
  std::ofstream(assets / "templates" / "agent.json", std::ios::trunc) << R"({"name": "Agent", "scale": [1e400, 1, 1]})";
  const char* before = std::getenv("THRONG_ASSETS");
  const std::string saved = before ? before : "";
  ::setenv("THRONG_ASSETS", assets.c_str(), 1);
  for (const long long frames : {0LL, 5000LL}) {
    SCOPED_TRACE(frames);
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.offline = true;
    options.levels = 1;
    options.frames = frames;
    options.seed = 3;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunHeadless(options);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << err;
    EXPECT_EQ(out.find("level 1:"), std::string::npos) << out;
    EXPECT_NE(err.find("throng: scene 'Game' did not load"), std::string::npos) << err;
    EXPECT_NE(err.find("agent.json: not valid JSON: line 1, column 29: number overflow"), std::string::npos) << err;
  }
  if (before)
    ::setenv("THRONG_ASSETS", saved.c_str(), 1);
  else
    ::unsetenv("THRONG_ASSETS");
  fs::remove_all(assets);
}

// --scene on a FIFO would wait for a writer for ever, on /dev/zero it would read until memory runs out.
TEST(Headless, ASceneThatIsNotAFileIsRefusedAtOnce) {
  const std::string fifo =
      (std::filesystem::temp_directory_path() / ("throng-fifo-" + std::to_string(::getpid()))).string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& scene : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(scene);
    Options options;
    options.headless = true;
    options.offline = true;
    options.levels = 1;
    options.scene = scene;
    testing::internal::CaptureStderr();
    const int code = RunHeadless(options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find(scene + ": cannot read the file: not a regular file"), std::string::npos) << err;
  }
  ::unlink(fifo.c_str());
}

}  // namespace
