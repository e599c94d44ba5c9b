// The autoplay bot judges what lies on the road ahead of the crowd, whichever way the crowd faces under its
// holder, and ignores what it has already passed.
#include <algorithm>
#include <cmath>

#include "GameTestScene.h"
#include "game/AutoplayBot.h"

namespace {

using game_test::GameScene;

class Bot : public GameScene {};

TEST_F(Bot, SteersAroundAnObstacleAheadAndIgnoresOneBehindOrAside) {
  struct Case {
    const char* what;
    float crowdTurn;  // the crowd's yaw under the holder
    float ahead;      // along the road from the crowd (negative: behind)
    float across;     // in the holder's x, from the crowd's middle
    bool dodges;
  };
  const Case cases[] = {
      {"ahead, crowd facing back", 0, 12, 0, true},
      {"ahead, crowd facing the way it runs", 180, 12, 0, true},
      {"just passed", 180, -6, 0, false},
      {"ahead beyond the look", 180, AutoplayBot::kLookAhead + 5, 0, false},
      {"ahead in another lane", 180, 12, 6, false},
  };
  Load(80.0f);
  frames.Run(2);
  road->distanceTravelled = 20.0f;  // the road runs along +z from the origin
  road->Follow();
  eng::SceneObject& obstacle = rt.CreateObject("Obstacle");
  obstacle.tag = "Obstacle";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crowd->transform().SetLocalRotation(eng::Euler(0, c.crowdTurn, 0));
    crowd->transform().SetLocalPosition(eng::Vec3(-1.0f, 0, 0));
    // The grid's middle, in the holder's frame: its columns run along the crowd's own right.
    const eng::Vec3 right = eng::Rotate(crowd->transform().localRotation(), eng::Axis::Right);
    const float middle = -1.0f + 0.5f * right.x;
    const eng::Vec3 lane = road->transform().TransformPoint(eng::Vec3(middle + c.across, 0, 0));
    obstacle.transform().SetPosition(eng::Vec3(lane.x, 0, 20.0f + c.ahead));
    frames.Run(1);
    AutoplayBot bot;
    bot.Steer();
    EXPECT_EQ(std::fabs(bot.targetX() - (-1.0f)) >= 1.0f, c.dodges) << "target " << bot.targetX();
    bot.Release();
  }
}

// The bot's hand sweeps at a set share of the screen per second of game time, so its steering is the same at
// any frame rate and on any screen: the crowd follows it at the same top speed and gets there as soon.
struct Pace {
  double fps;
  int width;
};

class BotPace : public GameScene, public ::testing::WithParamInterface<Pace> {};

TEST_P(BotPace, SteersAsFastAtAnyFrameRateAndScreenWidth) {
  eng::Screen::SetSize(GetParam().width, GetParam().width * 16 / 9);
  Load(80.0f);
  frames.Run(2);
  road->distanceTravelled = 20.0f;
  road->Follow();
  crowd->transform().SetLocalPosition(eng::Vec3(-7.0f, 0, 0));
  // A pickup across the road, straight ahead: worth a sweep that stays within one press.
  eng::SceneObject& pickup = rt.CreateObject("Pickup");
  pickup.tag = "Weapon";
  pickup.transform().SetPosition(road->transform().TransformPoint(eng::Vec3(-2.0f, 0, 0)) + eng::Vec3(0, 0, 12.0f));
  AutoplayBot bot;
  const double dt = 1.0 / GetParam().fps;
  float topSpeed = 0.0f, x = crowd->transform().localPosition().x;
  double arrived = -1.0;
  for (double t = 0.0; t < 0.6 && arrived < 0.0; t += dt) {
    bot.Steer();
    rt.Frame(dt);
    const float now = crowd->transform().localPosition().x;
    topSpeed = std::max(topSpeed, std::fabs(now - x) / static_cast<float>(dt));
    x = now;
    if (bot.targetX() > -5.0f && std::fabs(now - bot.targetX()) < 0.05f) arrived = t + dt;
  }
  bot.Release();
  EXPECT_NEAR(topSpeed, crowd->dragSensitivity * AutoplayBot::kHandSpeed, 0.02f * crowd->dragSensitivity);
  // About 5 units at the top speed (0.13 s), after the look and the press frames (a 30th of a second each
  // at most).
  EXPECT_GT(arrived, 0.14) << "top speed " << topSpeed << ", target " << bot.targetX() << ", crowd at " << x;
  EXPECT_LT(arrived, 0.21) << "top speed " << topSpeed << ", target " << bot.targetX() << ", crowd at " << x;
}

INSTANTIATE_TEST_SUITE_P(FrameRatesAndScreens, BotPace,
                         ::testing::Values(Pace{30, 540}, Pace{60, 540}, Pace{144, 540}, Pace{60, 1080},
                                           Pace{144, 1440}));

}  // namespace
