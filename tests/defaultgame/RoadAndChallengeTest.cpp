// The default game's rising challenge and shareable roads: each level gets the values of its band before its
// road is built, every road comes from the seed its code shows, and a code entered on the start page, on the
// command line or typed plays that road again; a bad code is refused and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/AdsPanelUI.h"
#include "combat/EnemySpawner.h"
#include "defaultgame/GameSession.h"
#include "game/GameManager.h"
#include "game/RoadCodeEntry.h"
#include "game/UiManager.h"
#include "level/ChallengeBands.h"
#include "level/NodesPath.h"
#include "level/RoadSeed.h"
#include "level/Spawner.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// The default game loaded at a level, on the start page.
class DefaultRoad : public ::testing::Test {
 protected:
  void Load(int level, uint64_t seed = 5) {
    SettingsStore::DeleteAll();
    SettingsStore::SetInt("Level", level);
    Random::InitState(seed);
    const LoadResult r = SceneLoader::LoadSceneFile(test::GameScene());
    ASSERT_TRUE(r.ok) << r.Message();
    frames.Run(2);
    bands = ChallengeBands::instance;
    road = RoadSeed::instance;
    ASSERT_TRUE(bands && road);
  }

  struct Track {
    std::vector<Vec3> route, obstacles, recruits, weapons;
    bool operator==(const Track&) const = default;
  };
  static Track TrackNow() {
    Track t;
    const Spawner* s = Runtime::Get().FindObjectOfType<Spawner>();
    for (const auto& n : NodesPath::instance->_randomNodes) t.route.push_back(n->position());
    for (const auto& o : s->_obsticalesList)
      if (o) t.obstacles.push_back(o->transform().position());
    for (const auto& o : s->_enjuredPlayers)
      if (o) t.recruits.push_back(o->transform().position());
    for (const auto& o : s->_weaponsCollected)
      if (o) t.weapons.push_back(o->transform().position());
    return t;
  }

  Runtime rt;
  test::FrameDriver frames{rt};
  ChallengeBands* bands = nullptr;
  RoadSeed* road = nullptr;
};

TEST_F(DefaultRoad, EachLevelGetsItsBandsValuesBeforeItsRoadIsBuilt) {
  Load(1);
  const auto* enemies = Runtime::Get().FindObjectOfType<EnemySpawner>();
  const auto* spawner = Runtime::Get().FindObjectOfType<Spawner>();
  ASSERT_GE(bands->bands.size(), 3u);
  // Level by level, through the resets a player's next level or retry makes.
  for (int level : {1, 2, bands->bands[1].fromLevel, bands->bands.back().fromLevel + 5, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameManager::instance->SetActiveLevel(level);
    GameManager::instance->Restart();
    frames.Run(1);
    const int index = bands->BandIndexForLevel(level);
    const ChallengeBands::Band& b = bands->bands[static_cast<size_t>(index)];
    EXPECT_EQ(bands->currentBand(), index);
    EXPECT_EQ(enemies->enemiesToInstaniate, b.waveSize);
    EXPECT_FLOAT_EQ(enemies->timeToSpownEnemy, b.enemyInterval);
    EXPECT_FLOAT_EQ(spawner->densityObsticalesAmount, b.obstacleDensity);
    EXPECT_EQ(NodesPath::instance->nodesLoop, b.routeNodes);
    // The road was built with them: the route's length, and on each stretch the band's obstacles and no more
    // recruits than its recruit density gives.
    const auto& route = NodesPath::instance->_randomNodes;
    EXPECT_LE(static_cast<int>(route.size()), b.routeNodes);
    size_t expectObstacles = 0, allowRecruits = 0;
    for (size_t i = 1; i + 2 < route.size(); ++i) {
      const float length = Magnitude(route[i + 1]->position() - route[i]->position());
      expectObstacles += static_cast<size_t>(std::ceil(length * b.obstacleDensity));
      allowRecruits += static_cast<size_t>(std::ceil(length * b.recruitDensity));
    }
    const Track t = TrackNow();
    EXPECT_EQ(t.obstacles.size(), expectObstacles + 1);  // and the end wall
    EXPECT_EQ(t.recruits.size(), allowRecruits);
  }
  EXPECT_EQ(bands->bands.front().recruitDensity, bands->bands.front().obstacleDensity);
  EXPECT_LT(bands->bands.back().recruitDensity, bands->bands.back().obstacleDensity);
}

TEST_F(DefaultRoad, ACodeOnTheStartPagePlaysItsRoadAgainAndABadOneChangesNothing) {
  Load(1);
  ASSERT_FALSE(road->codeLabels.empty());
  const Text* label = road->codeLabels[0].Get();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->gameObject().Path(), "/Canvas/Start/Road");
  EXPECT_EQ(label->text, "ROAD " + road->code());

  // The code of a later level's road, taken from the start page after a won level.
  GameManager::instance->NextLevel();
  frames.Run(2);
  const std::string code = road->code();
  const Track played = TrackNow();
  const int playedBand = bands->currentBand();
  GameManager::instance->NextLevel();
  frames.Run(2);
  ASSERT_NE(road->code(), code);
  ASSERT_FALSE(TrackNow() == played);

  // Typos, a code of a band this game lacks, and text that is no code at all: refused, nothing rebuilt.
  const std::string now = road->code();
  const Track before = TrackNow();
  std::string typo = code;
  typo[1] = typo[1] == 'X' ? 'Y' : 'X';
  for (const std::string& bad : {typo, std::string("ZZZZ-ZZZ5"), std::string("not a code"), std::string("")}) {
    SCOPED_TRACE(bad);
    std::string reason;
    EXPECT_FALSE(road->Play(bad, reason));
    EXPECT_FALSE(reason.empty());
    frames.Run(1);
    EXPECT_EQ(road->code(), now);
    EXPECT_TRUE(TrackNow() == before);
  }
  std::string reason;
  EXPECT_FALSE(road->Play("ZZZZ-ZZZ5", reason));
  EXPECT_NE(reason.find("this game has " + std::to_string(bands->bands.size())), std::string::npos) << reason;

  // The good code, typed in lower case: the same road, in the same band, at whatever level the player is.
  std::string lower;
  for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_TRUE(road->Play(lower, reason)) << reason;
  frames.Run(2);
  EXPECT_EQ(road->code(), code);
  EXPECT_EQ(bands->currentBand(), playedBand);
  EXPECT_TRUE(TrackNow() == played);
  EXPECT_EQ(GameManager::instance->ActiveLevel(), 3);
  EXPECT_EQ(label->text, "ROAD " + code);

  // The next level gets a road of its own again.
  GameManager::instance->NextLevel();
  frames.Run(2);
  EXPECT_NE(road->code(), code);
}

// Every reset draws a fresh road: trying again, going home and the next level alike. The code the start page
// showed for the road at load, typed in later, plays that same road: a reset draws its numbers in the same
// turn as the scene's first frames do.
TEST_F(DefaultRoad, EveryResetDrawsANewRoadAndTheCodeShownAtLoadPlaysItsRoadAgain) {
  Load(4);
  const std::string code = road->code();
  const Track played = TrackNow();
  const int band = bands->currentBand();
  GameManager::instance->StartButton();
  frames.RunSeconds(5);
  std::string last = code;
  for (auto reset : {&GameManager::Restart, &GameManager::BackHome, &GameManager::NextLevel}) {
    (GameManager::instance->*reset)();
    frames.Run(2);
    EXPECT_NE(road->code(), last);
    last = road->code();
  }

  std::string reason;
  ASSERT_TRUE(road->Play(code, reason)) << reason;
  frames.Run(2);
  EXPECT_EQ(road->code(), code);
  EXPECT_EQ(bands->currentBand(), band);
  EXPECT_TRUE(TrackNow() == played);
}

TEST_F(DefaultRoad, TypingOnTheStartPageOpensTheEntryAndReturnPlaysTheCode) {
  Load(1);
  auto* entry = rt.FindObjectOfType<RoadCodeEntry>();
  ASSERT_TRUE(entry);
  GameManager::instance->NextLevel();
  frames.Run(2);
  const std::string code = road->code();
  const Track played = TrackNow();
  GameManager::instance->BackHome();
  frames.Run(2);
  ASSERT_FALSE(TrackNow() == played);

  // A mistyped code: the panel says why and stays; the road stays as it was.
  const std::string now = road->code();
  std::string typo = code;
  typo[6] = typo[6] == 'A' ? 'B' : 'A';
  ASSERT_FALSE(entry->isOpen());
  Input::FeedText(typo.substr(0, 4));
  frames.Run(1);
  ASSERT_TRUE(entry->isOpen());
  Input::FeedText(typo.substr(4));
  frames.Run(1);
  Input::FeedKey(Key::Return);
  frames.Run(1);
  EXPECT_TRUE(entry->isOpen());
  EXPECT_EQ(entry->message->text, "its check symbol is wrong: a typo?");
  EXPECT_EQ(road->code(), now);

  // Rubbed out and typed again, then Return: the entry closes and the road is the code's.
  for (int i = 0; i < 12; ++i) {
    Input::FeedKey(Key::Backspace);
    frames.Run(1);
  }
  EXPECT_EQ(entry->text(), "");
  EXPECT_EQ(entry->message->text, entry->hint) << "the refusal was about the code before it was changed";
  Input::FeedText(code);
  frames.Run(1);
  EXPECT_EQ(entry->typed->text, code);
  Input::FeedKey(Key::Return);
  frames.Run(2);
  EXPECT_FALSE(entry->isOpen());
  EXPECT_EQ(road->code(), code);
  EXPECT_TRUE(TrackNow() == played);

  // Once the level runs, typing is not the entry's.
  GameManager::instance->StartButton();
  frames.Run(2);
  Input::FeedText("ABC");
  frames.Run(1);
  EXPECT_FALSE(entry->isOpen());
}

TEST_F(DefaultRoad, ABackPressClosesWhatIsOpenOnTheStartPageAndOnlyThenLeavesTheGame) {
  Load(1);
  auto* entry = rt.FindObjectOfType<RoadCodeEntry>();
  ASSERT_TRUE(entry);
  const std::string code = road->code();
  Input::FeedText("AB");
  frames.Run(1);
  ASSERT_TRUE(entry->isOpen());
  EXPECT_TRUE(GamePause::Ask(GamePause::Request::Back)) << "Escape while typing a code must not close the game";
  frames.Run(1);
  EXPECT_FALSE(entry->isOpen());
  EXPECT_EQ(road->code(), code);
  EXPECT_EQ(UiManager::instance->pageType, PageType::Start);
  // Typed again, the entry starts from nothing.
  Input::FeedText("C");
  frames.Run(1);
  ASSERT_TRUE(entry->isOpen());
  EXPECT_EQ(entry->text(), "C");
  EXPECT_TRUE(GamePause::Ask(GamePause::Request::Back));
  frames.Run(1);
  EXPECT_FALSE(entry->isOpen());

  // The designers' ads panel over the start page closes the same way.
  SceneObject* adsPanel = rt.Find("/Canvas/AdsPanel");
  ASSERT_TRUE(adsPanel);
  auto* ads = adsPanel->GetComponent<AdsPanelUI>();
  ASSERT_TRUE(ads);
  for (int tap = 0; tap <= ads->countMax; ++tap) ads->Open();  // the quick taps that open it
  frames.Run(1);
  ASSERT_TRUE(ads->gameObject().activeSelf());
  EXPECT_TRUE(GamePause::Ask(GamePause::Request::Back)) << "Escape over the ads panel must not close the game";
  EXPECT_FALSE(ads->gameObject().activeSelf());
  EXPECT_EQ(UiManager::instance->pageType, PageType::Start);
  frames.Run(1);
  EXPECT_FALSE(GamePause::Ask(GamePause::Request::Back))
      << "with nothing open on the start page the press is the window's";
}

// The same road code gives the same level line whatever the run's own seed, and whichever level it came from.
TEST(DefaultRoadLine, ARoadCodeFromTheCommandLinePlaysTheLevelItCameFrom) {
  std::string code;
  std::vector<test::LevelResult> first;
  {
    test::Session s(11, true, 1);
    first = s.Play(400);
    code = RoadSeed::instance ? RoadSeed::instance->code() : "";
  }
  ASSERT_EQ(first.size(), 1u);
  ASSERT_FALSE(code.empty());
  for (uint64_t seed : {1u, 99u}) {
    test::Session s(seed, true, 1, true, code);
    const auto again = s.Play(400);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].line, first[0].line) << "seed " << seed << ", road " << code;
  }
}

TEST(DefaultRoadLine, AHeadlessRunRefusesACodeOfABandTheGameLacks) {
  Runtime rt;
  SettingsStore::DeleteAll();
  ASSERT_TRUE(SceneLoader::LoadSceneFile(test::GameScene()).ok);
  RunDirector director;
  Options options;
  options.headless = true;
  options.road = "ZZZZ-ZZZ5";
  director.Begin(options);
  EXPECT_TRUE(director.Finished());
  EXPECT_EQ(director.ExitCode(), 2);
}

}  // namespace

namespace {
// The command line's code is given before the game scene has loaded (the loading scene comes first).
TEST(DefaultRoadLine, ACodeGivenBeforeTheSceneLoadsPlaysTheFirstLevelsRoad) {
  const std::string code = RoadSeed::CodeOf(2, 123456);
  for (const std::string& given : {code, std::string("ZZZZ-ZZZ5")}) {
    SCOPED_TRACE(given);
    Runtime rt;
    test::FrameDriver frames{rt};
    SettingsStore::DeleteAll();
    RoadSeed::EnterAtStart(given);
    ASSERT_TRUE(SceneLoader::LoadSceneFile(test::GameScene()).ok);
    frames.Run(2);
    ASSERT_TRUE(RoadSeed::instance);
    if (given == code) {
      EXPECT_EQ(RoadSeed::instance->code(), code);
      EXPECT_EQ(ChallengeBands::instance->currentBand(), 2);
      EXPECT_EQ(RoadSeed::StartRefusal(), "");
    } else {
      EXPECT_NE(RoadSeed::instance->code(), given);
      EXPECT_EQ(ChallengeBands::instance->currentBand(), 0);
      EXPECT_EQ(RoadSeed::StartRefusal(), "a road of band 31; this game has 10");
    }
  }
  RoadSeed::EnterAtStart("");
}
}  // namespace
