// The crowd's per-frame behaviour: pointer drag, sideways move and clamp, lose and win checks, the finish
// formation and the crowd-wide gun switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/EnemySpawner.h"
#include "combat/PickUpWepon.h"
#include "game/Agents.h"
#include "game/GameTestScene.h"
#include "platform/core/Time.h"

using namespace eng;
using game_test::GameScene;

namespace {

constexpr float kEps = 1e-4f;

class CrowdSteering : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    Load();
    frames.Run(1);
    // Facing the holder's way, so the crowd's own x is its parent's x.
    crowd->transform().SetLocalRotation(QuatIdentity());
  }
  void TearDown() override {
    Time::SetFixedDeltaTime(0.02f);
    frames.SetDt(1.0 / 60.0);
  }
  float X() const { return crowd->transform().localPosition().x; }
  void SetX(float x) {
    Vec3 p = crowd->transform().localPosition();
    p.x = x;
    crowd->transform().SetLocalPosition(p);
  }
  void KillAll() {
    for (auto& row : crowd->bigList)
      for (auto& slot : row)
        if (slot) crowd->RemoveAgent(*slot);
  }
  SceneObject& Pickup(PickUpWepon::GunsType type) {
    SceneObject& p = rt.CreateObject("Pickup");
    p.tag = "Weapon";
    p.AddComponent<PickUpWepon>().guntype = type;
    return p;
  }
  static int ShownGun(SceneObject& agent) {
    int shown = -1, count = 0;
    const auto& guns = agent.GetComponent<Agents>()->wepons;
    for (int i = 0; i < static_cast<int>(guns.size()); ++i)
      if (guns[i].wepons->activeSelf()) {
        shown = i;
        ++count;
      }
    return count == 1 ? shown : -1;
  }
};

TEST_F(CrowdSteering, DragMovesSidewaysOnlyWhileThePointerMoves) {
  const float x0 = X();
  frames.PointerDown(500, 1000);
  frames.Run(1);
  EXPECT_EQ(crowd->moveFactor(), 0.0f);
  EXPECT_EQ(X(), x0);  // no move in the press frame
  frames.PointerMove(600, 1000);
  frames.Run(1);
  EXPECT_EQ(crowd->moveFactor(), 100.0f);
  EXPECT_NEAR(X() - x0, crowd->dragSensitivity * 100 / Screen::width(), kEps);
  const float x1 = X();
  frames.Run(1);  // held still
  EXPECT_EQ(crowd->moveFactor(), 0.0f);
  EXPECT_EQ(X(), x1);
  frames.PointerMove(560, 1000);
  frames.Run(1);
  EXPECT_EQ(crowd->moveFactor(), -40.0f);
  EXPECT_NEAR(X() - x1, -crowd->dragSensitivity * 40 / Screen::width(), kEps);
  const float x2 = X();
  frames.PointerUp();
  frames.Run(1);
  EXPECT_EQ(crowd->moveFactor(), 0.0f);
  EXPECT_EQ(X(), x2);
  // The next press starts from rest wherever it lands.
  frames.PointerDown(100, 1000);
  frames.Run(1);
  EXPECT_EQ(crowd->moveFactor(), 0.0f);
  EXPECT_EQ(X(), x2);
}

TEST_F(CrowdSteering, SameDragMovesAsFarAtAnyFrameRateAndPixelDensity) {
  // A finger moving a fifth of the screen's width in a quarter of a second, on a phone-sized screen at
  // 1x, 2x and 3x pixel density, drawn at 30 to 144 frames a second.
  const float expected = crowd->dragSensitivity * 0.2f;
  for (int ratio : {1, 2, 3})
    for (double fps : {30.0, 60.0, 120.0, 144.0}) {
      SCOPED_TRACE(testing::Message() << ratio << "x, " << fps << " fps");
      Screen::SetSize(360 * ratio, 640 * ratio);
      frames.SetDt(1.0 / fps);
      SetX(0);
      const float width = static_cast<float>(Screen::width());
      frames.Drag(0.3f * width, 0.5f * width, static_cast<int>(std::lround(0.25 * fps)), 0.5f * width);
      EXPECT_NEAR(X(), expected, 1e-3f);
      frames.Run(1);
      EXPECT_NEAR(X(), expected, 1e-3f);  // nothing moves once the finger is lifted
    }
  Screen::SetSize(1080, 1920);
}

TEST_F(CrowdSteering, ClampNarrowsByOneUnitPerFrontAgent) {
  // One row only, so the front count stays put while the row closes up.
  crowd->RemoveAgent(*crowd->bigList[1][0]);
  crowd->RemoveAgent(*crowd->bigList[1][1]);
  frames.Run(1);
  ASSERT_EQ(crowd->bigList.size(), 1u);
  struct Case {
    float x;
    float expected;
  };
  for (const Case& c : std::vector<Case>{{-9, -7}, {-7, -7}, {2.5f, 2.5f}, {5, 3}}) {
    SetX(c.x);
    frames.Run(1);
    EXPECT_NEAR(X(), c.expected, kEps) << "three in front, from " << c.x;
  }
  crowd->RemoveAgent(*crowd->bigList[0][0]);
  crowd->RemoveAgent(*crowd->bigList[0][1]);
  for (const Case& c : std::vector<Case>{{5, 5}, {5.5f, 5}, {-8, -7}}) {
    SetX(c.x);
    frames.Run(1);
    EXPECT_NEAR(X(), c.expected, kEps) << "one in front, from " << c.x;
  }
  const Vec3 p = crowd->transform().localPosition();
  EXPECT_EQ(p.y, 0.0f);  // only x is clamped
}

TEST_F(CrowdSteering, EmptyFrontRowWidensTheClampUntilTheRowBehindStepsUp) {
  for (int j = 0; j < 3; ++j) crowd->RemoveAgent(*crowd->bigList[0][j]);
  SetX(6.5f);
  frames.Run(1);  // front row empty while moving; the pass then pulls the second row forward
  EXPECT_NEAR(X(), 6.0f, kEps);
  frames.Run(1);
  EXPECT_NEAR(X(), 4.0f, kEps);  // two in front now
}

TEST_F(CrowdSteering, LossIsDeclaredOnceTheFrameAfterTheLastRowGoesAndFreezesTheCrowd) {
  gm->StartButton();
  frames.Run(1);
  ASSERT_EQ(road->speed, 5.0f);
  LogCapture log;
  KillAll();
  frames.Run(2);  // the front row goes, then the emptied second row
  EXPECT_TRUE(crowd->bigList.empty());
  EXPECT_EQ(log.Count("youlose"), 0);
  EXPECT_FALSE(gm->isLost);
  frames.Run(1);
  EXPECT_EQ(log.Count("youlose"), 1);
  EXPECT_TRUE(gm->isLost);
  EXPECT_EQ(crowd->speed, 0.0f);
  EXPECT_EQ(road->speed, 0.0f);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Lose));
  const float x = X();
  const float travelled = road->distanceTravelled;
  frames.Drag(300, 700, 20, 1000);
  frames.Run(30);
  EXPECT_EQ(log.Count("youlose"), 1);
  EXPECT_EQ(X(), x);
  EXPECT_EQ(road->distanceTravelled, travelled);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Lose));
}

TEST_F(CrowdSteering, WinNeedsTheFirstFinisherAliveAndRepeatsUntilReset) {
  SceneObject& anchor = Find("/Game/Finish/Anchor");
  SceneObject& first = *crowd->bigList[0][0];
  crowd->FinishLine(first, anchor.transform());
  LogCapture log;
  frames.Run(3);
  EXPECT_EQ(log.Count("you win"), 0);  // the finish flag is the agent's to raise
  gm->onfinishLine = true;
  frames.Run(3);
  EXPECT_EQ(log.Count("you win"), 3);
  EXPECT_TRUE(gm->isWon);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Win));
  // A won crowd never loses, even when it dies out.
  KillAll();
  frames.Run(4);
  EXPECT_EQ(log.Count("youlose"), 0);
  gm->NextLevel();
  log.Clear();
  frames.Run(3);
  EXPECT_EQ(log.Count("you win"), 0);
  EXPECT_FALSE(gm->isWon);
}

TEST_F(CrowdSteering, WinWaitsForTheSpawnersLastEnemy) {
  EnemySpawner& spawner = rt.CreateObject("Spawner").AddComponent<EnemySpawner>();
  frames.Run(1);
  SceneObject& e1 = rt.CreateObject("Enemy1", &spawner.transform());
  SceneObject& e2 = rt.CreateObject("Enemy2", &spawner.transform());
  spawner.enemies = {Ref<Transform>(&e1.transform()), Ref<Transform>(&e2.transform())};
  crowd->FinishLine(*crowd->bigList[0][0], Find("/Game/Finish/Anchor").transform());
  gm->onfinishLine = true;
  LogCapture log;
  frames.Run(3);
  EXPECT_FALSE(gm->isWon);
  spawner.RemoveFromList(&e1.transform());
  frames.Run(3);
  EXPECT_FALSE(gm->isWon);
  // The last one leaves the list: the win comes in that very frame.
  spawner.RemoveFromList(&e2.transform());
  frames.Run(1);
  EXPECT_TRUE(gm->isWon);
  EXPECT_EQ(log.Count("you win"), 1);
  EXPECT_EQ(ShownPage(), static_cast<int>(PageType::Win));
}

TEST_F(CrowdSteering, WinNeedsSomeFinisherStanding) {
  // The first finisher dead, all enemies dead: the second finisher wins the run (it must not stall).
  SceneObject& anchor = Find("/Game/Finish/Anchor");
  SceneObject& first = *crowd->bigList[0][0];
  SceneObject& second = *crowd->bigList[0][1];
  crowd->FinishLine(first, anchor.transform());
  crowd->FinishLine(second, anchor.transform());
  gm->onfinishLine = true;
  crowd->RemoveAgent(first);
  LogCapture log;
  frames.Run(1);
  EXPECT_TRUE(gm->isWon);
  gm->NextLevel();
  frames.Run(1);
  // With every finisher dead there is nobody at the finish to win, although other agents still run.
  crowd->FinishLine(*crowd->bigList[0][0], anchor.transform());
  gm->onfinishLine = true;
  crowd->RemoveAgent(*crowd->finishLine[0][0]);
  log.Clear();
  frames.Run(5);
  EXPECT_EQ(log.Count("you win"), 0);
  EXPECT_FALSE(gm->isWon);
  EXPECT_FALSE(gm->isLost);
}

TEST_F(CrowdSteering, FinishFormationHasRowsOfFive) {
  SceneObject& recruit = Instantiate(AgentTemplate(), Vec3(0, 0, 0), QuatIdentity());
  crowd->AddAgent(recruit);
  std::vector<SceneObject*> six;
  for (auto& row : crowd->bigList)
    for (auto& slot : row) six.push_back(slot.Get());
  ASSERT_EQ(six.size(), 6u);
  SceneObject& anchor = Find("/Game/Finish/Anchor");
  anchor.transform().SetRotation(Euler(0, 90, 0));
  LogCapture log;
  for (SceneObject* a : six) crowd->FinishLine(*a, anchor.transform());
  EXPECT_EQ(log.Count("entred"), 1);
  ASSERT_EQ(crowd->finishLine.size(), 2u);
  EXPECT_EQ(crowd->finishLine[0].size(), 5u);
  EXPECT_EQ(crowd->finishLine[1].size(), 1u);
  EXPECT_FALSE(crowd->isfinish);
  frames.RunSeconds(2.1);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(six[c]->transform().parent(), &anchor.transform());
    EXPECT_LT(Distance(six[c]->transform().localPosition(), Vec3(c, 0, 0)), kEps) << c;
  }
  EXPECT_LT(Distance(six[5]->transform().localPosition(), Vec3(0, 0, -1)), kEps);
  for (SceneObject* a : six) EXPECT_LT(Angle(a->transform().forward(), anchor.transform().forward()), 0.01f);
  // They are still in the grid: the crowd still counts as present.
  EXPECT_FALSE(crowd->bigList.empty());
}

TEST_F(CrowdSteering, PickupSwitchesEveryCrowdAgentAndLocksForTwoSeconds) {
  struct Case {
    PickUpWepon::GunsType type;
    int slot;
  };
  for (const Case& c : std::vector<Case>{
           {PickUpWepon::GunsType::rocket, 2}, {PickUpWepon::GunsType::bomb, 1}, {PickUpWepon::GunsType::ak, 0}}) {
    crowd->ActivateWhepon(Pickup(c.type));
    EXPECT_EQ(crowd->currantGun, c.slot);
    for (auto& row : crowd->bigList)
      for (auto& slot : row) EXPECT_EQ(ShownGun(*slot), c.slot);
    EXPECT_FALSE(crowd->pickUpacesse);
    frames.RunSeconds(1.9);
    EXPECT_FALSE(crowd->pickUpacesse);
    frames.RunSeconds(0.2);
    EXPECT_TRUE(crowd->pickUpacesse);
  }
}

TEST_F(CrowdSteering, PickupSkipsFinishersAndUnknownGuns) {
  SceneObject& anchor = Find("/Game/Finish/Anchor");
  SceneObject& finisher = *crowd->bigList[0][0];
  crowd->FinishLine(finisher, anchor.transform());
  crowd->ActivateWhepon(Pickup(PickUpWepon::GunsType::rocket));
  EXPECT_EQ(ShownGun(finisher), 0);
  EXPECT_EQ(ShownGun(*crowd->bigList[0][1]), 2);
  frames.RunSeconds(2.1);
  crowd->ActivateWhepon(Pickup(static_cast<PickUpWepon::GunsType>(7)));
  EXPECT_EQ(crowd->currantGun, 2);
  EXPECT_EQ(ShownGun(*crowd->bigList[0][1]), 2);
  EXPECT_FALSE(crowd->pickUpacesse);  // the lock still starts
}

// A level ended at the road's edge: whichever way the next one begins, the crowd stands where the scene has it.
TEST_F(CrowdSteering, EveryResetStandsTheCrowdWhereTheSceneHasIt) {
  const Vec3 start = crowd->transform().localPosition();
  const std::vector<std::pair<const char*, void (GameManager::*)()>> resets = {
      {"NextLevel", &GameManager::NextLevel}, {"Restart", &GameManager::Restart}, {"BackHome", &GameManager::BackHome}};
  for (const auto& [name, reset] : resets) {
    for (int sweep = 0; sweep < 3; ++sweep) {  // three sweeps right to left across the screen
      frames.PointerDown(1080, 1000);
      frames.Run(1);
      frames.PointerMove(0, 1000);
      frames.Run(1);
      frames.PointerUp();
      frames.Run(1);
    }
    ASSERT_NEAR(X(), -7.0f, kEps) << name << ": the drag did not reach the left bound";
    (gm->*reset)();
    EXPECT_NEAR(X(), start.x, kEps) << name;
    EXPECT_NEAR(crowd->transform().localPosition().z, start.z, kEps) << name;
    frames.Run(1);
    EXPECT_NEAR(X(), start.x, kEps) << name << ": the first frame moved the crowd";
  }
}

TEST_F(CrowdSteering, ResetRestoresCountersButNotThePickupLock) {
  crowd->ActivateWhepon(Pickup(PickUpWepon::GunsType::rocket));
  frames.RunSeconds(1.0);
  crowd->speed = 3;
  gm->Restart();
  EXPECT_EQ(crowd->speed, 8.0f);
  EXPECT_EQ(crowd->currantGun, 0);
  EXPECT_TRUE(crowd->isfinish);
  EXPECT_FALSE(crowd->pickUpacesse);
  frames.RunSeconds(0.9);
  EXPECT_FALSE(crowd->pickUpacesse);
  frames.RunSeconds(0.2);
  EXPECT_TRUE(crowd->pickUpacesse);  // two seconds after it began
  for (auto& row : crowd->bigList)
    for (auto& slot : row) EXPECT_EQ(ShownGun(*slot), 0);
}

}  // namespace
