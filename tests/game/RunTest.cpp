// Whole runs in the headless frame: the start page, a drag, the road, pickups and obstacles met through
// physics, the finish, the win or loss page and the next run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/PickUpWepon.h"
#include "game/Agents.h"
#include "game/GameTestScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneComponents.h"

using namespace eng;
using game_test::GameScene;

namespace {

class Run : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    Load(40.0f);
    frames.Run(1);
  }
  // A trigger strip across the road at distance z.
  SceneObject& Strip(const std::string& name, const std::string& tag, float z) {
    SceneObject& o = rt.CreateObject(name);
    o.tag = tag;
    o.transform().SetPosition(Vec3(0, 0, z));
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(30, 2, 0.5f);
    return o;
  }
  std::string Label(const std::string& path) { return Find(path).GetComponent<Text>()->text; }
  int AgentsShowing(int slot) {
    int n = 0;
    for (SceneObject* o : rt.FindGameObjectsWithTag("Player"))
      if (auto* a = o->GetComponent<Agents>(); a && a->wepons[slot].wepons->activeSelf()) ++n;
    return n;
  }
};

TEST_F(Run, FromTheStartPageThroughTheFinishToTheNextLevel) {
  LogCapture log;
  // Menu.
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Start));
  EXPECT_EQ(Label("/Canvas/Start/Level"), "LEVEL 1");
  EXPECT_EQ(LiveAgents(), 5);
  EXPECT_FALSE(gm->isGameStart);

  // The play control.
  TapBottomButton();
  EXPECT_TRUE(gm->isGameStart);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::GamePlay));
  EXPECT_EQ(VirtualCamera::Live(), Find("/Game/FollowCam").GetComponent<VirtualCamera>());
  EXPECT_EQ(Label("/Canvas/GamePlay/Score"), "0");

  // A drag to the right: ten frames of 10 pixels each.
  const float x0 = crowd->transform().position().x;
  frames.Drag(300, 400, 10, 1000);
  const float moved = crowd->transform().position().x - x0;
  EXPECT_NEAR(moved, crowd->dragSensitivity * 100 / eng::Screen::width(), 1e-3f);

  // Two pickups close together: the second comes while pickups are locked.
  Ref<SceneObject> rocket = Strip("Rocket", "Weapon", 10).ref();
  rocket->AddComponent<PickUpWepon>().guntype = PickUpWepon::GunsType::rocket;
  Ref<SceneObject> bomb = Strip("Bomb", "Weapon", 11).ref();
  bomb->AddComponent<PickUpWepon>().guntype = PickUpWepon::GunsType::bomb;
  ASSERT_TRUE(frames.RunUntil([&] { return road->distanceTravelled > 12.0f; }, 60 * 5));
  EXPECT_FALSE(rocket);
  EXPECT_TRUE(bomb);
  EXPECT_EQ(crowd->currantGun, 2);
  EXPECT_EQ(AgentsShowing(2), 5);

  // The finish: the first agent across it wins the run, as no enemies are left.
  ASSERT_TRUE(frames.RunUntil([&] { return gm->isWon; }, 60 * 10));
  EXPECT_TRUE(gm->onfinishLine);
  EXPECT_GE(road->timer, 0.9f);
  EXPECT_EQ(log.Count("you win"), 1);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Win));
  frames.RunSeconds(2.5);
  ASSERT_EQ(crowd->finishLine.size(), 1u);
  EXPECT_EQ(crowd->finishLine[0].size(), 5u);
  SceneObject& anchor = Find("/Game/Finish/Anchor");
  EXPECT_EQ(anchor.transform().childCount(), 5);
  for (size_t c = 0; c < 5; ++c)
    EXPECT_LT(Distance(crowd->finishLine[0][c]->transform().localPosition(), Vec3(c, 0, 0)), 1e-3f) << c;
  EXPECT_GT(log.Count("you win"), 100);  // repeated every frame until the reset

  // Next level.
  TapBottomButton();
  EXPECT_FALSE(gm->isWon || gm->isLost || gm->onfinishLine || gm->isGameStart);
  EXPECT_EQ(SettingsStore::GetInt("Level", 0), 2);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Start));
  EXPECT_EQ(Label("/Canvas/Start/Level"), "LEVEL 2");
  EXPECT_EQ(Label("/Canvas/GamePlay/Level"), "LEVEL 2");
  EXPECT_EQ(LiveAgents(), 5);
  EXPECT_EQ(anchor.transform().childCount(), 0);
  EXPECT_EQ(crowd->transform().childCount(), 5);
  EXPECT_EQ(crowd->currantGun, 0);
  EXPECT_EQ(AgentsShowing(0), 5);
  EXPECT_TRUE(crowd->finishLine.empty());
  EXPECT_FALSE(road->move);
  EXPECT_EQ(road->distanceTravelled, 0.0f);
  EXPECT_LT(Distance(Find("/Game/Holder").transform().position(), Vec3(0.0f)), 1e-3f);
  log.Clear();
  frames.Run(10);
  EXPECT_EQ(log.Count("you win"), 0);
  EXPECT_EQ(road->distanceTravelled, 0.0f);  // waits for the play control
}

TEST_F(Run, EveryAgentLostToAnObstacleWallEndsTheRun) {
  LogCapture log;
  Strip("Wall", "Obstacle", 15);
  TapBottomButton();
  ASSERT_TRUE(frames.RunUntil([&] { return gm->isLost; }, 60 * 6));
  EXPECT_EQ(log.Count("youlose"), 1);
  EXPECT_EQ(rt.FindGameObjectsWithTag("Effect").size(), 5u);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Lose));
  EXPECT_EQ(road->speed, 0.0f);
  const float stoppedAt = road->distanceTravelled;
  EXPECT_LT(stoppedAt, 16.0f);
  frames.RunSeconds(1.0);
  EXPECT_EQ(log.Count("youlose"), 1);
  EXPECT_EQ(road->distanceTravelled, stoppedAt);

  // Try again: same level, fresh crowd, back at the start of the road.
  TapBottomButton();
  EXPECT_FALSE(gm->isLost);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Start));
  EXPECT_EQ(Label("/Canvas/Start/Level"), "LEVEL 1");
  EXPECT_EQ(LiveAgents(), 5);
  EXPECT_EQ(road->distanceTravelled, 0.0f);
  frames.Run(5);
  EXPECT_FALSE(gm->isLost);
  EXPECT_EQ(log.Count("youlose"), 1);
}

}  // namespace
