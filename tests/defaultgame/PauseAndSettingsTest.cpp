// The pause and settings pages of the default game: a pause stops game time and the run goes on as the same
// run; the pause page resumes, restarts and goes home; the back action and leaving pause a run; each player
// setting takes effect at once and is read again after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/PageType.h"
#include "game/PauseMenu.h"
#include "game/UiManager.h"
#include "paths/PathFollower.h"
#include "platform/anim/CharacterModel.h"
#include "platform/audio/Audio.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/core/Haptics.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/ScreenCover.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"
#include "presentation/CameraShake.h"
#include "presentation/EffectPulse.h"
#include "presentation/SafePalette.h"
#include "presentation/SettingsPage.h"

using namespace eng;
using eng::test::FrameDriver;

namespace {

std::vector<std::string> Lines(const std::vector<test::LevelResult>& results) {
  std::vector<std::string> out;
  for (const auto& r : results) out.push_back(r.line);
  return out;
}

// The autoplayed session paused and resumed by back presses (the way Escape and the browser's back reach the
// game) plays the same levels as one never paused, and no game time passes while paused.
TEST(PauseInARun, APausedRunTakesNoGameTimeAndGoesOnAsTheSameRun) {
  const std::vector<std::string> straight = Lines(test::Session(3, true, 2).Play(400));
  ASSERT_EQ(straight.size(), 2u);

  test::Session paused(3, true, 2);
  int frame = 0, pausedFrames = 0, pauses = 0;
  double heldTime = -1;
  Vec3 heldCrowd{0.0f};
  const std::vector<std::string> lines = Lines(paused.Play(400, [&](Runtime& rt) {
    ++frame;
    // Twice in the first level (the second time by leaving the window), once in the second.
    const bool pauseNow = frame == 300 || frame == 1500 || frame == 4700;
    if (pauseNow) {
      ASSERT_TRUE(PauseMenu::CanPause()) << "frame " << frame << " is not in a run";
      ASSERT_TRUE(GamePause::Ask(frame == 1500 ? GamePause::Request::Away : GamePause::Request::Back));
      ++pauses;
      heldTime = Time::timeAsDouble();
      heldCrowd = Crawd::instance->transform().position();
      EXPECT_TRUE(rt.Find("/Canvas/Pause")->activeInHierarchy());
      return;
    }
    if (!GamePause::paused()) return;
    ++pausedFrames;
    EXPECT_EQ(Time::timeAsDouble(), heldTime);
    EXPECT_EQ(Crawd::instance->transform().position(), heldCrowd);
    if (pausedFrames % 120 == 0) {
      ASSERT_TRUE(GamePause::Ask(GamePause::Request::Back));  // resumes
      EXPECT_FALSE(rt.Find("/Canvas/Pause")->activeInHierarchy());
    }
  }));
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(pausedFrames, 3 * 120);
  EXPECT_EQ(lines, straight);
}

// The default game loaded in a runtime of its own, driven by taps on its controls.
struct Game {
  Game() {
    Random::InitState(5);
    AdKitSim::Reset();
    Screen::SetSize(540, 960);
    load = SceneLoader::LoadSceneFile(test::GameScene());
    frames.Run(2);
    gm = GameManager::instance;
  }
  // Taps the shown control that calls `op`; false when none shows.
  bool Tap(const std::string& op) {
    for (Button* b : rt.FindObjectsOfType<Button>())
      for (const EventCall& call : b->onClick.calls) {
        if (call.op != op) continue;
        const ScreenRect r = UiLayout::RectOf(b->transform());
        frames.PointerDown(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        frames.Run(1);
        frames.PointerUp();
        frames.Run(1);
        return true;
      }
    return false;
  }
  bool Shown(const std::string& path) { return rt.Find(path) && rt.Find(path)->activeInHierarchy(); }
  std::string Label(const std::string& path) { return rt.Find(path)->GetComponent<Text>()->text; }

  Runtime rt;
  LoadResult load;
  FrameDriver frames{rt};
  GameManager* gm = nullptr;
};

// The settings in memory from before the game loads to after it is gone.
struct MemorySettings {
  MemorySettings() { SettingsStore::UseMemory(); }
  ~MemorySettings() { SettingsStore::UseMemory(); }
};

class Pages : public ::testing::Test, private MemorySettings, public Game {
 protected:
  void SetUp() override {
    ASSERT_TRUE(load.ok) << load.Message();
    ASSERT_NE(gm, nullptr);
  }
  void StartRun() {
    ASSERT_TRUE(Tap("StartButton"));
    ASSERT_TRUE(gm->isGameStart);
    frames.RunSeconds(3);
  }
  float Travelled() { return Crawd::instance->follower->distanceTravelled; }
};

TEST_F(Pages, ThePauseControlStopsTheRunAndThePausePageResumesRestartsOrGoesHome) {
  EXPECT_FALSE(Shown("/Canvas/GamePlay/Pause"));
  EXPECT_FALSE(GamePause::Ask(GamePause::Request::Back)) << "a back press at the start page pauses nothing";
  StartRun();
  const int level = gm->ActiveLevel();

  // Pause: nothing moves, taps on the road do nothing, the pause page shows.
  ASSERT_TRUE(Tap("Pause"));
  EXPECT_TRUE(GamePause::paused());
  EXPECT_TRUE(Shown("/Canvas/Pause"));
  const float at = Travelled();
  const double time = Time::timeAsDouble();
  frames.Drag(150, 450, 30, 700);  // across the title, clear of the controls
  frames.RunSeconds(2);
  EXPECT_EQ(Travelled(), at);
  EXPECT_EQ(Time::timeAsDouble(), time);
  EXPECT_EQ(Crawd::instance->transform().localPosition().x, 0.0f) << "a drag while paused steered the crowd";

  ASSERT_TRUE(Tap("Resume"));
  EXPECT_FALSE(GamePause::paused());
  EXPECT_FALSE(Shown("/Canvas/Pause"));
  frames.RunSeconds(1);
  EXPECT_GT(Travelled(), at + 3.0f);

  // Restart: the same level again from its start, playing at once.
  ASSERT_TRUE(Tap("Pause"));
  ASSERT_TRUE(Tap("Restart"));
  EXPECT_FALSE(GamePause::paused());
  frames.Run(3);
  EXPECT_TRUE(gm->isGameStart);
  EXPECT_EQ(gm->ActiveLevel(), level);
  EXPECT_EQ(UiManager::instance->pageType, PageType::GamePlay);
  EXPECT_LT(Travelled(), 1.0f);

  // Home: the start page, at the same level.
  frames.RunSeconds(2);
  ASSERT_TRUE(Tap("Pause"));
  ASSERT_TRUE(Tap("Home"));
  EXPECT_FALSE(GamePause::paused());
  EXPECT_FALSE(gm->isGameStart);
  EXPECT_EQ(UiManager::instance->pageType, PageType::Start);
  EXPECT_EQ(gm->ActiveLevel(), level);
}

// A press on a page's control clicks it and never steers the crowd: not while the finger slides along the
// control, not when the run begins on its release, and not when it is held through a pause. A press on the
// open road does steer, on the start page as in the run.
class PagePresses : public Pages, public ::testing::WithParamInterface<double> {};

TEST_P(PagePresses, APressThatAPageTakesNeverSteersTheCrowd) {
  frames.SetDt(GetParam());
  auto crowdX = [] { return Crawd::instance->transform().localPosition().x; };
  // Presses on the control that calls `op`, slides along it from `from` to `to` of its width, lets go.
  auto slide = [&](const std::string& op, float from, float to) {
    for (Button* b : rt.FindObjectsOfType<Button>()) {
      if (!b->isActiveAndEnabled()) continue;
      for (const EventCall& call : b->onClick.calls)
        if (call.op == op) {
          const ScreenRect r = UiLayout::RectOf(b->transform());
          frames.Drag(r.x + from * r.w, r.x + to * r.w, 8, r.y + 0.5f * r.h);
          frames.PointerUp();
          frames.Run(1);
          return true;
        }
    }
    return false;
  };
  const float roadY = 480;  // the middle of the screen: no control of any page there
  // The crowd's own x, read back through its holder turning along the road, moves by rounding only.
  constexpr float kStill = 1e-3f;

  const float before = crowdX();
  frames.Drag(200, 300, 8, roadY);
  frames.PointerUp();
  frames.Run(1);
  const float steered = crowdX();
  EXPECT_GT(std::fabs(steered - before), 0.5f) << "a drag on the road of the start page moves the crowd";

  // The settings page over the start page takes every press: on its rows and between them.
  ASSERT_TRUE(Tap("Open"));
  frames.Drag(100, 440, 8, 930);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_NEAR(crowdX(), steered, kStill) << "a drag on the settings page's backdrop";
  ASSERT_TRUE(slide("ToggleSound", 0.1f, 0.9f));
  EXPECT_EQ(Label("/Canvas/Settings/Sound/Label"), "SOUND  OFF");
  ASSERT_TRUE(slide("Close", 0.1f, 0.9f));
  EXPECT_TRUE(Shown("/Canvas/Start"));
  EXPECT_NEAR(crowdX(), steered, kStill);
  // So does the road-code entry panel.
  ASSERT_TRUE(Tap("OpenEntry"));
  ASSERT_TRUE(Shown("/Canvas/Start/RoadEntry"));
  frames.Drag(100, 440, 8, 760);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_NEAR(crowdX(), steered, kStill) << "a drag on the road-code entry";
  ASSERT_TRUE(Tap("CloseEntry"));
  ASSERT_FALSE(Shown("/Canvas/Start/RoadEntry"));

  // The run begins on the release of a press that slid along the start control: no jump at the start.
  ASSERT_TRUE(slide("StartButton", 0.05f, 0.95f));
  ASSERT_TRUE(gm->isGameStart);
  EXPECT_NEAR(crowdX(), steered, kStill);
  frames.RunSeconds(1);
  EXPECT_NEAR(crowdX(), steered, kStill);

  // A drag on the road held through a pause: what the finger does while paused and after the run resumes,
  // until it is lifted, does not steer.
  frames.PointerDown(200, roadY);
  frames.Run(2);
  ASSERT_TRUE(GamePause::Ask(GamePause::Request::Back));
  frames.PointerMove(400, roadY);
  frames.Run(5);
  ASSERT_TRUE(GamePause::Ask(GamePause::Request::Back));
  EXPECT_FALSE(GamePause::paused());
  for (int i = 1; i <= 8; ++i) {
    frames.PointerMove(400.0f - 20.0f * i, roadY);
    frames.Run(1);
  }
  EXPECT_NEAR(crowdX(), steered, kStill) << "a press held through a pause steered once the run went on";
  frames.PointerUp();
  frames.Run(1);

  // The pause page's controls take their presses too, and the run goes on where the crowd was.
  ASSERT_TRUE(Tap("Pause"));
  ASSERT_TRUE(slide("Resume", 0.05f, 0.95f));
  EXPECT_FALSE(GamePause::paused());
  frames.Run(10);
  EXPECT_NEAR(crowdX(), steered, kStill);

  // The next press on the road steers again.
  frames.Drag(300, 200, 8, roadY);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_GT(std::fabs(crowdX() - steered), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PagePresses, ::testing::Values(1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0),
                         [](const auto& info) { return std::to_string(std::lround(1.0 / info.param)) + "fps"; });

TEST_F(Pages, BackPausesResumesAndClosesTheSettingsPageAndAnAdIsNeverPaused) {
  StartRun();
  ASSERT_TRUE(GamePause::Ask(GamePause::Request::Back));
  EXPECT_TRUE(GamePause::paused());
  ASSERT_TRUE(Tap("Open"));
  EXPECT_TRUE(Shown("/Canvas/Settings"));
  EXPECT_FALSE(Shown("/Canvas/Pause")) << "the settings page covers the pause page";
  ASSERT_TRUE(GamePause::Ask(GamePause::Request::Back));
  EXPECT_FALSE(Shown("/Canvas/Settings"));
  EXPECT_TRUE(Shown("/Canvas/Pause"));
  EXPECT_TRUE(GamePause::paused());
  ASSERT_TRUE(GamePause::Ask(GamePause::Request::Back));
  EXPECT_FALSE(GamePause::paused());
  // Leaving twice pauses once and resumes nothing.
  GamePause::Ask(GamePause::Request::Away);
  GamePause::Ask(GamePause::Request::Away);
  EXPECT_TRUE(GamePause::paused());
  ASSERT_TRUE(Tap("Resume"));

  // Under a full-screen cover the game stands still already, and a pause would outlast it.
  ScreenCover::Put([](const PointerEdges&) {});
  EXPECT_FALSE(PauseMenu::CanPause());
  GamePause::Ask(GamePause::Request::Away);
  EXPECT_TRUE(GamePause::Ask(GamePause::Request::Back)) << "a back press under an ad must not close the game";
  EXPECT_FALSE(GamePause::paused());
  ScreenCover::Take();
}

TEST_F(Pages, EachSettingChangesAtOnceOnItsPageAndInTheGame) {
  // From the start page, which it covers while open.
  ASSERT_TRUE(Tap("Open"));
  EXPECT_TRUE(Shown("/Canvas/Settings"));
  EXPECT_FALSE(Shown("/Canvas/Start"));
  EXPECT_EQ(Label("/Canvas/Settings/Sound/Label"), "SOUND  ON");
  EXPECT_EQ(Label("/Canvas/Settings/Steering"), "STEERING  100%");

  ASSERT_TRUE(Tap("ToggleSound"));
  EXPECT_EQ(Label("/Canvas/Settings/Sound/Label"), "SOUND  OFF");
  EXPECT_EQ(Audio::Backend().GroupVolume("sfx"), 0.0f);
  EXPECT_EQ(Audio::Backend().GroupVolume("music"), 1.0f);
  ASSERT_TRUE(Tap("ToggleMusic"));
  EXPECT_EQ(Audio::Backend().GroupVolume("music"), 0.0f);
  EXPECT_EQ(Label("/Canvas/Settings/Music/Label"), "MUSIC  OFF");

  // Steering: the crowd moves further for the same drag, within 50..200 %.
  const float base = Crawd::instance->UnitsPerPixel();
  ASSERT_TRUE(Tap("SteerMore"));
  ASSERT_TRUE(Tap("SteerMore"));
  EXPECT_EQ(Label("/Canvas/Settings/Steering"), "STEERING  150%");
  EXPECT_FLOAT_EQ(Crawd::instance->UnitsPerPixel(), base * 1.5f);
  for (int i = 0; i < 8; ++i) Tap("SteerLess");
  EXPECT_EQ(PlayerSettings::SteerSensitivity(), 50);
  EXPECT_FLOAT_EQ(Crawd::instance->UnitsPerPixel(), base * 0.5f);

  // The palette: the crowd's figures take the safe clothes and skin at once, and back again.
  SceneObject* agent = rt.FindGameObjectsWithTag("Player").front();
  CharacterModel* body = agent->transform().Find("Model")->gameObject().GetComponent<CharacterModel>();
  ASSERT_NE(body, nullptr);
  const Color own = body->color, ownSkin = body->skinColor;
  ASSERT_TRUE(Tap("TogglePalette"));
  EXPECT_EQ(Label("/Canvas/Settings/Palette/Label"), "COLOUR-BLIND COLOURS  ON");
  EXPECT_NE(body->color, own);
  EXPECT_NE(body->skinColor, ownSkin);

  ASSERT_TRUE(Tap("ToggleReducedMotion"));
  ASSERT_TRUE(Tap("ToggleVibration"));
  ASSERT_TRUE(Tap("Close"));
  EXPECT_FALSE(Shown("/Canvas/Settings"));
  EXPECT_TRUE(Shown("/Canvas/Start"));

  // Agents instantiated from now on take the palette too (the crowd is spawned again on a reset).
  auto figure = [](SceneObject* a) {
    return a->transform().Find("Model")->gameObject().GetComponent<CharacterModel>();
  };
  gm->BackHome();
  frames.Run(2);
  for (SceneObject* a : rt.FindGameObjectsWithTag("Player")) EXPECT_NE(figure(a)->color, own) << a->name;
  ASSERT_TRUE(Tap("Open"));
  ASSERT_TRUE(Tap("TogglePalette"));
  ASSERT_TRUE(Tap("Close"));
  for (SceneObject* a : rt.FindGameObjectsWithTag("Player")) {
    EXPECT_EQ(figure(a)->color, own) << a->name;
    EXPECT_EQ(figure(a)->skinColor, ownSkin) << a->name;
  }
}

// Sound and music off silence their mixer groups; on again, each is heard at the volume it had, whatever else
// changed meanwhile. A sound device opened later (the page opens one after its first frame) is silenced as the
// settings say.
TEST_F(Pages, SoundAndMusicComeBackAtTheirOwnVolumeAndReachANewDevice) {
  struct FreshBackendAfter {
    ~FreshBackendAfter() { Audio::SetBackend(nullptr); }
  } fresh;
  Audio::Backend().SetGroupVolume("sfx", 0.6f);
  Audio::Backend().SetGroupVolume("music", 0.35f);
  auto volumes = [] {
    return std::make_pair(Audio::Backend().GroupVolume("sfx"), Audio::Backend().GroupVolume("music"));
  };
  ASSERT_TRUE(Tap("Open"));
  const struct {
    const char* op;
    float sfx, music;
  } steps[] = {{"ToggleSound", 0.0f, 0.35f},        {"SteerMore", 0.0f, 0.35f},  {"ToggleMusic", 0.0f, 0.0f},
               {"ToggleVibration", 0.0f, 0.0f},     {"ToggleSound", 0.6f, 0.0f}, {"ToggleMusic", 0.6f, 0.35f},
               {"ToggleReducedMotion", 0.6f, 0.35f}};
  for (const auto& step : steps) {
    ASSERT_TRUE(Tap(step.op)) << step.op;
    EXPECT_EQ(volumes(), std::make_pair(step.sfx, step.music)) << "after " << step.op;
  }

  ASSERT_TRUE(Tap("ToggleSound"));
  Audio::SetBackend(std::make_unique<CaptureBackend>());
  frames.Run(1);
  EXPECT_EQ(volumes(), std::make_pair(0.0f, 1.0f)) << "the new device plays the sound the player turned off";
  ASSERT_TRUE(Tap("ToggleSound"));
  EXPECT_EQ(volumes(), std::make_pair(1.0f, 1.0f));
}

// Agents lost with reduced motion and no vibration: no shake and no buzz; with both back on, both come back.
// (How reduced motion thins the effects' flashes is the effects' own test.)
TEST_F(Pages, ReducedMotionStopsTheShakeAndVibrationFollowsItsSetting) {
  CameraShake* shake = rt.Find("/Feel")->GetComponent<CameraShake>();
  ASSERT_NE(shake, nullptr);
  auto loseAnAgent = [&] {
    for (SceneObject* a : rt.FindGameObjectsWithTag("Player")) {
      Crawd::OnAgentDied.Invoke(a->transform().position());
      return;
    }
  };
  PlayerSettings::Set("ReducedMotion", 1);
  PlayerSettings::Set("VibrationOn", 0);
  StartRun();
  const long long pulses = Haptics::pulses();
  loseAnAgent();
  EXPECT_FALSE(shake->isShaking());
  EXPECT_EQ(Haptics::pulses(), pulses);

  PlayerSettings::Set("ReducedMotion", 0);
  PlayerSettings::Set("VibrationOn", 1);
  frames.Run(1);
  loseAnAgent();
  EXPECT_TRUE(shake->isShaking());
  EXPECT_EQ(Haptics::pulses(), pulses + 1);
}

// What the settings page wrote is in force after the game is started again from the settings file.
TEST(SettingsAcrossARestart, WhatThePageSetIsReadAgainFromTheFile) {
  const std::string folder = ::testing::TempDir() + "throng-player-settings-" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  DataFolder::SetOverride(folder);
  SettingsStore::SetBackend(nullptr);
  float base = 0;
  {
    Game game;
    ASSERT_TRUE(game.load.ok) << game.load.Message();
    base = Crawd::instance->UnitsPerPixel();
    ASSERT_TRUE(game.Tap("Open"));
    for (const char* op :
         {"ToggleSound", "ToggleMusic", "ToggleVibration", "SteerLess", "ToggleReducedMotion", "TogglePalette"})
      ASSERT_TRUE(game.Tap(op)) << op;
  }
  Audio::Backend().SetGroupVolume("sfx", 1.0f);
  Audio::Backend().SetGroupVolume("music", 1.0f);
  SettingsStore::Reload();  // a new process reads the file
  {
    Game game;
    ASSERT_TRUE(game.load.ok) << game.load.Message();
    ASSERT_TRUE(game.Tap("Open"));
    EXPECT_EQ(game.Label("/Canvas/Settings/Sound/Label"), "SOUND  OFF");
    EXPECT_EQ(game.Label("/Canvas/Settings/Music/Label"), "MUSIC  OFF");
    EXPECT_EQ(game.Label("/Canvas/Settings/Vibration/Label"), "VIBRATION  OFF");
    EXPECT_EQ(game.Label("/Canvas/Settings/Steering"), "STEERING  75%");
    EXPECT_EQ(game.Label("/Canvas/Settings/Motion/Label"), "REDUCED MOTION  ON");
    EXPECT_EQ(game.Label("/Canvas/Settings/Palette/Label"), "COLOUR-BLIND COLOURS  ON");
    EXPECT_EQ(Audio::Backend().GroupVolume("sfx"), 0.0f);
    EXPECT_EQ(Audio::Backend().GroupVolume("music"), 0.0f);
    EXPECT_FLOAT_EQ(Crawd::instance->UnitsPerPixel(), base * 0.75f);
    for (SceneObject* a : game.rt.FindGameObjectsWithTag("Player")) {
      const SafePalette* palette = a->GetComponent<SafePalette>();
      ASSERT_TRUE(palette && !palette->safeClothes.empty()) << a->name;
      EXPECT_EQ(a->transform().Find("Model")->gameObject().GetComponent<CharacterModel>()->color,
                palette->safeClothes[0])
          << a->name;
    }
  }
  SettingsStore::UseMemory();
  DataFolder::SetOverride("");
  std::filesystem::remove_all(folder);
}

}  // namespace
