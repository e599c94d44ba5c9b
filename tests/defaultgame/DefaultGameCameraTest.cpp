// The default game's camera moves: every start page shows the crowd from the same place, the run opens with
// a swoop into the follow camera, a win turns round the crowd, and reduced motion leaves all moves out.
#include <gtest/gtest.h>

#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/SceneComponents.h"
#include "platform/scene/ScreenCover.h"
#include "presentation/CameraMoves.h"

using namespace eng;

namespace {

struct Watched {
  std::vector<Vec3> startViews;  // the eye in the road holder's frame, on each start page once settled
  int startFrames = 0, orbitFrames = 0, liveShotInPlay = 0;
  int startPagesAfterAnAd = 0;
};

Watched Watch(uint64_t seed, int levels, bool reducedMotion) {
  Watched w;
  test::Session session(seed, true, levels);
  if (reducedMotion) SettingsStore::SetInt("ReducedMotion", 1);
  int menuFrames = 0;
  bool adShown = false;
  session.Play(600.0, [&](Runtime& rt) {
    if (ScreenCover::up()) {
      adShown = true;
      menuFrames = 0;  // the start page under the ad is not what the player sees
      return;
    }
    GameManager* gm = GameManager::instance;
    CameraMoves* moves = rt.FindObjectOfType<CameraMoves>();
    if (!gm || !moves) return;
    const CameraPose& pose = CameraProjection::Drawn();
    if (!gm->isGameStart) {
      if (++menuFrames == 30) {
        const Transform& road = Crawd::instance->follower->transform();
        w.startViews.push_back(Rotate(Inverse(road.rotation()), pose.position - road.position()));
        if (adShown) ++w.startPagesAfterAnAd;
        adShown = false;
      }
      return;
    }
    menuFrames = 0;
    if (moves->move() == CameraMoves::Move::Start) ++w.startFrames;
    if (moves->move() == CameraMoves::Move::Orbit) ++w.orbitFrames;
    if (moves->move() != CameraMoves::Move::Menu && moves->shot && moves->shot->gameObject().activeSelf() &&
        VirtualCamera::Live() == moves->shot.Get())
      ++w.liveShotInPlay;
  });
  return w;
}

TEST(DefaultGameCamera, EveryStartPageLooksTheSameAndTheRunOpensWithASwoop) {
  const Watched w = Watch(3, 3, false);
  ASSERT_GE(w.startViews.size(), 3u);
  for (size_t i = 1; i < w.startViews.size(); ++i)
    EXPECT_LT(Magnitude(w.startViews[i] - w.startViews[0]), 0.05f) << "start page " << i + 1 << " looks elsewhere";
  EXPECT_GE(w.startPagesAfterAnAd, 1) << "no start page after an ad was seen";
  // 1.1 s at 60 frames a second, once per level.
  EXPECT_GE(w.startFrames, 3 * 60);
  EXPECT_GT(w.orbitFrames, 0) << "no win turned round the crowd";
}

TEST(DefaultGameCamera, ReducedMotionPlaysNoMove) {
  const Watched w = Watch(3, 2, true);
  SettingsStore::DeleteKey("ReducedMotion");
  EXPECT_EQ(w.startFrames, 0);
  EXPECT_EQ(w.orbitFrames, 0);
  EXPECT_EQ(w.liveShotInPlay, 0);
  ASSERT_GE(w.startViews.size(), 2u);
  EXPECT_LT(Magnitude(w.startViews[1] - w.startViews[0]), 0.05f);
}

}  // namespace
