#pragma once
// The test scene of the game flow: loads tests/fixtures/game/run.json (game manager, cameras, a road with
// the crowd's holder, the crowd, a finish line and the four pages) and gives handles to its parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/UiManager.h"
#include "paths/BezierPath.h"
#include "paths/PathFollower.h"
#include "paths/PathReload.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "support/FrameDriver.h"

namespace game_test {

inline std::string Fixture(const std::string& name) { return eng::test::SourcePath("tests/fixtures/game/" + name); }

class GameScene : public ::testing::Test {
 protected:
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  eng::LoadResult loaded;
  GameManager* gm = nullptr;
  Crawd* crowd = nullptr;
  UiManager* ui = nullptr;
  PathFollower* road = nullptr;
  PathReload* roadPath = nullptr;

  void SetUp() override {
    eng::SettingsStore::UseMemory();
    eng::Random::InitState(7);
    eng::Screen::SetSize(1080, 1920);
    eng::Input::Reset();
  }

  // Loads the scene; when `roadLength` > 0 lays a straight road of that length along +z.
  void Load(float roadLength = 40.0f, const std::string& file = "run.json") {
    loaded = eng::SceneLoader::LoadSceneFile(Fixture(file));
    ASSERT_TRUE(loaded.ok) << loaded.Message();
    gm = GameManager::instance;
    crowd = Crawd::instance;
    ui = UiManager::instance;
    ASSERT_TRUE(gm && crowd && ui);
    road = Find("/Game/Holder").GetComponent<PathFollower>();
    roadPath = Find("/Game/Road").GetComponent<PathReload>();
    ASSERT_TRUE(road && roadPath);
    if (roadLength > 0.0f) BuildRoad(roadLength);
  }

  void BuildRoad(float length) {
    const std::vector<eng::Vec3> points{eng::Vec3(0, 0, 0), eng::Vec3(0, 0, length / 2), eng::Vec3(0, 0, length)};
    roadPath->bezierPath = std::make_shared<BezierPath>(std::span<const eng::Vec3>(points), false, PathSpace::xyz);
    roadPath->PathCreated();
  }

  eng::SceneObject& Find(const std::string& path) {
    eng::SceneObject* o = rt.Find(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  eng::SceneObject& Page(PageType type) { return *ui->pages.at(static_cast<int>(type)); }
  // Which page is shown, or -1 when not exactly one.
  int ShownPage() {
    int shown = -1, count = 0;
    for (int i = 0; i < static_cast<int>(ui->pages.size()); ++i)
      if (ui->pages[i]->activeSelf()) {
        shown = i;
        ++count;
      }
    return count == 1 ? shown : -1;
  }
  int LiveAgents() { return static_cast<int>(rt.FindGameObjectsWithTag("Player").size()); }

  // A tap at a point of the screen: press in one frame, release in the next.
  void Tap(float x, float y) {
    frames.PointerDown(x, y);
    frames.Run(1);
    frames.PointerUp();
    frames.Run(1);
  }
  // The page buttons sit along the bottom edge of the screen.
  void TapBottomButton() { Tap(540.0f, 60.0f); }

  eng::SceneObject& AgentTemplate() { return *loaded.templates.at("Agent"); }
};

}  // namespace game_test
