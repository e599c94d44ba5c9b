// The autoplay bot judges what lies on the road ahead of the crowd, whichever way the crowd faces under its
// holder, and ignores what it has already passed.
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

}  // namespace
