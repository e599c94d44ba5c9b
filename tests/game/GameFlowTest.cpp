// Game flow: start, reset, the level kept in the settings store, named operations and scene checks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameTestScene.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/data/EventList.h"
#include "platform/scene/SceneComponents.h"
#include "platform/storage/DataFolder.h"

using namespace eng;
using game_test::Fixture;
using game_test::GameScene;

namespace {

// Drives the game manager through start, reset, level changes and ad requests, and checks what
// follows on cameras, road, pages, labels and the stored level. Tests on this fixture find
// run.json loaded and one frame already run. The others build their own Runtime, because they
// depend on creation order, on a value stored beforehand, on a second process or on a scene that
// fails to load. The settings store and the reset event are static and outlive a Runtime, so a
// test picks its settings backend before it creates a manager.
class GameFlow : public GameScene {
 protected:
  void SetUp() override {
    // The base has to go first: it selects the in-memory settings, so the manager that Load
    // creates starts at level 1 and not at a level left by another test.
    GameScene::SetUp();
    Load();
    frames.Run(1);
  }
};

TEST_F(GameFlow, StartSwitchesCamerasStartsTheRoadAndShowsTheHud) {
  SceneObject& uiCam = Find("/Game/UiCam");
  SceneObject& followCam = Find("/Game/FollowCam");
  EXPECT_EQ(VirtualCamera::Live(), uiCam.GetComponent<VirtualCamera>());
  // A score other than 0 beforehand makes the 0 below the work of StartButton and not just the
  // initial value.
  gm->SetScoreAchived(70);
  gm->StartButton();
  EXPECT_EQ(gm->ScoreAchived(), 0);
  EXPECT_EQ(Find("/Canvas/GamePlay/Score").GetComponent<Text>()->text, "0");
  EXPECT_FALSE(uiCam.activeSelf());
  EXPECT_TRUE(followCam.activeSelf());
  EXPECT_EQ(VirtualCamera::Live(), followCam.GetComponent<VirtualCamera>());
  EXPECT_TRUE(gm->isGameStart);
  EXPECT_TRUE(road->move);
  EXPECT_EQ(road->speed, 5.0f);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::GamePlay));
  frames.RunSeconds(1.0);
  // One second at speed 5 covers 5 units, well short of the 40-unit road that Load lays by
  // default. The tolerance allows for time advancing in whole frames.
  EXPECT_NEAR(road->distanceTravelled, 5.0f, 0.1f);
}

TEST_F(GameFlow, ResetFromAnyStateClearsTheFlagsOnly) {
  gm->StartButton();
  gm->AddScore();
  // State 0 is a run under way, 1 has crossed the finish line, 2 is crossed and won, 3 is crossed
  // and lost. Restart gets states 1 and 3, BackHome gets 0 and 2.
  for (int state = 0; state < 4; ++state) {
    gm->isGameStart = true;
    gm->onfinishLine = state >= 1;
    gm->isWon = state == 2;
    gm->isLost = state == 3;
    if (state % 2)
      gm->Restart();
    else
      gm->BackHome();
    EXPECT_FALSE(gm->isGameStart || gm->onfinishLine || gm->isWon || gm->isLost) << "state " << state;
  }
  EXPECT_EQ(gm->ScoreAchived(), 10);  // kept until the next start
  EXPECT_EQ(Find("/Canvas/GamePlay/Score").GetComponent<Text>()->text, "10");
  EXPECT_TRUE(Find("/Game/FollowCam").activeSelf());  // cameras are not switched back
  EXPECT_FALSE(Find("/Game/UiCam").activeSelf());
  // StartButton set the road moving, so this shows that a reset stops it as well.
  EXPECT_FALSE(road->move);
  EXPECT_EQ(road->distanceTravelled, 0.0f);
  EXPECT_EQ(gm->ActiveLevel(), 1);
  gm->StartButton();  // a second start repeats the switch harmlessly
  EXPECT_TRUE(Find("/Game/FollowCam").activeSelf());
  EXPECT_EQ(gm->ScoreAchived(), 0);
}

// Notes what the game looked like when the reset reached it.
std::vector<std::string>* gResetNotes = nullptr;
// Notes whether the start page was already showing when its reset handler ran, which tells if it
// ran before or after the page controller's handler.
class ResetWitness : public Component {
 public:
  std::string label;
  void Awake() override {
    // The subscription is tied to the component's lifetime, so destroying the object ends it. The
    // handler reads the label when called, which is why tests can assign it after AddComponent has
    // returned.
    GameManager::OnGameReset.Subscribe(GetLifetime(), [this] {
      const bool startShown = UiManager::instance && UiManager::instance->pageType == PageType::Start;
      if (gResetNotes) gResetNotes->push_back(label + (startShown ? ":start" : ":other"));
    });
  }
};

TEST(GameReset, HandlersRunInTheOrderTheirComponentsWereCreated) {
  SettingsStore::UseMemory();
  Runtime rt;
  test::FrameDriver frames{rt};
  std::vector<std::string> notes;
  gResetNotes = &notes;
  rt.CreateObject("Before").AddComponent<ResetWitness>().label = "before";
  LoadResult r = SceneLoader::LoadSceneFile(Fixture("run.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  rt.CreateObject("After").AddComponent<ResetWitness>().label = "after";
  SceneObject& doomed = rt.CreateObject("Doomed");
  doomed.AddComponent<ResetWitness>().label = "doomed";
  frames.Run(1);
  // The scene opens on the start page. Without this change both witnesses would note ":start" and
  // the order would not show.
  UiManager::instance->UpdatePages(PageType::Win);
  // Had this subscriber still been called, the notes would hold a third entry.
  rt.DestroyImmediate(doomed);
  GameManager::instance->Restart();
  // The page controller sits between the two witnesses; a destroyed subscriber is never called.
  EXPECT_EQ(notes, (std::vector<std::string>{"before:other", "after:start"}));
  // The notes vector is destroyed before the Runtime, which was declared earlier, so the global
  // must let go of it while the witnesses still exist.
  gResetNotes = nullptr;
}

TEST(GameReset, WithoutSubscribersOnlyTheFlagsClear) {
  SettingsStore::UseMemory();
  Runtime rt;
  GameManager& gm = rt.CreateObject("GameManager").AddComponent<GameManager>();
  // The event is static, so a subscription left behind by an earlier test would show up here.
  ASSERT_FALSE(GameManager::OnGameReset.HasSubscribers());
  gm.isWon = gm.isLost = gm.onfinishLine = gm.isGameStart = true;
  gm.SetScoreAchived(5);
  gm.NextLevel();
  EXPECT_FALSE(gm.isWon || gm.isLost || gm.onfinishLine || gm.isGameStart);
  EXPECT_EQ(gm.ActiveLevel(), 2);
  EXPECT_EQ(gm.ScoreAchived(), 5);
}

// The stored level is outside data: an edited or old file must not make the next level wrap or go below 1.
TEST(GameReset, TheLevelStaysInRangeWhateverIsStored) {
  struct Case {
    int stored;
    int read;
    int next;
  };
  // A stored value below 1 reads as 1, so -5 leads to 2 and not to -4. At the top the level stops:
  // 2147483647 stays the same after NextLevel.
  const Case cases[] = {
      {2147483647, 2147483647, 2147483647}, {2147483646, 2147483646, 2147483647}, {0, 1, 2}, {-5, 1, 2}, {41, 41, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SettingsStore::UseMemory();
    SettingsStore::SetInt("Level", c.stored);
    Runtime rt;
    GameManager& gm = rt.CreateObject("GameManager").AddComponent<GameManager>();
    EXPECT_EQ(gm.ActiveLevel(), c.read);
    gm.NextLevel();
    EXPECT_EQ(SettingsStore::GetInt("Level"), c.next);
    gm.AddLevel();
    // The sum is taken in long long because adding 1 to 2147483647 would overflow an int. For a
    // stored -5 the level goes 1, 2, 3.
    EXPECT_EQ(gm.ActiveLevel(), std::min(c.next + 1LL, 2147483647LL));
  }
}

// Scenes and tools reach these operations by string, so the spelling is part of the contract:
// renaming one breaks the data that uses it even though the C++ still compiles.
TEST_F(GameFlow, OperationsAreReachableByNameFromDataAndTools) {
  const ComponentType* type = ComponentRegistry::Find("GameManager");
  ASSERT_TRUE(type);
  for (const char* op : {"StartButton", "AddLevel", "AddScore", "AddFeedBack", "Restart", "BackHome", "NextLevel",
                         "ShowAdsWin", "ShowAdsLose"})
    EXPECT_TRUE(type->FindOperation(op)) << op;
  for (const char* op : {"UpdateLevel", "UpdateScore", "ShowFeedBack"})
    EXPECT_TRUE(ComponentRegistry::Find("UiManager")->FindOperation(op)) << op;
  EXPECT_TRUE(ComponentRegistry::Find("FeedBack")->FindOperation("RandomText"));
  for (const char* op : {"MoveUp", "ShowContent", "TurnOffContent"})
    EXPECT_TRUE(ComponentRegistry::Find("AnimEvents")->FindOperation(op)) << op;
  for (const char* op : {"SetactiveTheGun", "HideGun"})
    EXPECT_TRUE(ComponentRegistry::Find("Agents")->FindOperation(op)) << op;

  // The "Restart" command as a tool would run it.
  gm->isLost = true;
  ASSERT_TRUE(gm->CallOperation("Restart"));
  EXPECT_FALSE(gm->isLost);
  // A designer call list.
  EventList list;
  list.calls.push_back(EventCall{Find("/Game/GameManager").ref(), "GameManager", "AddScore", nullptr});
  list.calls.push_back(EventCall{Find("/Game/GameManager").ref(), "GameManager", "AddLevel", nullptr});
  // One AddScore is worth 10 points, and AddLevel takes the level from 1 to 2 and refreshes the
  // start page's label without a reset.
  list.Invoke();
  EXPECT_EQ(gm->ScoreAchived(), 10);
  EXPECT_EQ(gm->ActiveLevel(), 2);
  EXPECT_EQ(Find("/Canvas/Start/Level").GetComponent<Text>()->text, "LEVEL 2");
}

// The labels are rewritten during the reset, so NextLevel has to store 2 before raising it; in the
// opposite order they would still say LEVEL 1. Restart and BackHome leave the stored level alone.
TEST_F(GameFlow, NextLevelStoresTheLevelBeforeTheResetShowsIt) {
  gm->StartButton();
  gm->NextLevel();
  EXPECT_EQ(SettingsStore::GetInt("Level", 0), 2);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Start));
  EXPECT_EQ(Find("/Canvas/Start/Level").GetComponent<Text>()->text, "LEVEL 2");
  EXPECT_EQ(Find("/Canvas/GamePlay/Level").GetComponent<Text>()->text, "LEVEL 2");
  gm->Restart();
  gm->BackHome();
  EXPECT_EQ(SettingsStore::GetInt("Level", 0), 2);
}

// --- The level across launches ---------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, so the caller's search fails as an
  // ordinary expectation.
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LevelAcrossLaunches, LevelReachedSurvivesQuittingAndStartingAgain) {
  // The process id keeps test runs in progress at the same time out of each other's folder.
  const std::string folder = ::testing::TempDir() + "throng-game-level-" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  // First launch, in its own process: two levels won, then the process ends without any clean-up.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolder::SetOverride(folder);
    // With the backend set to null the settings go to settings.json in the data folder, which is
    // why the override comes first.
    SettingsStore::SetBackend(nullptr);
    // A failed expectation in the child would not reach the parent's test result, so the child
    // reports through its exit code: 2 for a scene that did not load, 3 for a wrong first level.
    int code = 0;
    {
      // The Runtime is destroyed at the end of this block, but _exit skips static destructors and
      // exit handlers, so the level must be written by then. It also keeps the child from going on
      // to run the remaining tests.
      Runtime rt;
      test::FrameDriver frames{rt};
      if (!SceneLoader::LoadSceneFile(Fixture("run.json")).ok)
        code = 2;
      else {
        frames.Run(1);
        if (GameManager::instance->ActiveLevel() != 1) code = 3;
        GameManager::instance->NextLevel();
        GameManager::instance->NextLevel();
      }
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Only the key is looked for here; its value is proved by the second launch, where 1 plus two
  // NextLevel calls must read as 3.
  EXPECT_NE(ReadFile(folder + "/settings.json").find("\"Level\""), std::string::npos);

  // Second launch.
  DataFolder::SetOverride(folder);
  SettingsStore::SetBackend(nullptr);
  {
    Runtime rt;
    test::FrameDriver frames{rt};
    LoadResult r = SceneLoader::LoadSceneFile(Fixture("run.json"));
    ASSERT_TRUE(r.ok) << r.Message();
    frames.Run(1);
    EXPECT_EQ(GameManager::instance->ActiveLevel(), 3);
    EXPECT_EQ(rt.Find("/Canvas/Start/Level")->GetComponent<Text>()->text, "LEVEL 3");
  }
  // Settings return to memory before the folder goes, so later tests neither read nor recreate the
  // file.
  SettingsStore::UseMemory();
  DataFolder::SetOverride("");
  std::filesystem::remove_all(folder);
}

// --- Scene data the game cannot work with ----------------------------------------------------------------

TEST(GameSceneData, BrokenSceneIsRefusedNamingWhatIsWrong) {
  SettingsStore::UseMemory();
  struct Case {
    const char* file;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"bad_no_holder.json", "_playerHolder"},
           {"bad_holder_without_follower.json", "has no PathFollower"},
           {"bad_crowd_without_agent.json", "_agent"},
           {"bad_three_pages.json", "pages lists 3 pages"},
       }) {
    // A new Runtime for each file starts with no objects, so the count below belongs to this load
    // alone.
    Runtime rt;
    LoadResult r = SceneLoader::LoadSceneFile(Fixture(c.file));
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_NE(r.Message().find(c.message), std::string::npos) << c.file << ": " << r.Message();
    EXPECT_EQ(rt.liveObjectCount(), 0) << c.file;  // nothing half-built
  }
}

}  // namespace

namespace {

// The win and loss controls ask the ad component for the ad configured for each.
TEST_F(GameFlow, AdControlsShowTheConfiguredAd) {
  AdKitSim::Reset();
  // This loads on top of run.json, and gm still refers to the manager from that first scene.
  LoadResult r = SceneLoader::LoadSceneFile(Fixture("ads.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  frames.RunSeconds(3.0);  // the network initialises and the interstitial loads
  // The loss is tried first: once the win ad is on screen, it could no longer be seen that a loss
  // shows none.
  gm->ShowAdsLose();       // no ad after a loss in this set-up
  frames.Run(2);
  EXPECT_FALSE(AdKitSim::Screen().showing);
  gm->ShowAdsWin();
  frames.Run(2);
  EXPECT_TRUE(AdKitSim::Screen().showing);
  EXPECT_EQ(AdKitSim::Screen().format, AdFormat::Interstitial);
  EXPECT_EQ(AdKitSim::Screen().adUnitId, "win-interstitial");
  AdKitSim::Reset();
}

}  // namespace
