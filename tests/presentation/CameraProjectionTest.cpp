// The camera's pose and projection as the world-anchored UI sees them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/CameraProjection.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

struct CameraFixture : ::testing::Test {
  Runtime rt;
  test::FrameDriver frames{rt};
  void SetUp() override {
    CameraProjection::Reset();
    Screen::SetSize(540, 960);
  }
  void TearDown() override { CameraProjection::Reset(); }
};

// An ideal pinhole at `eye` looking along +z with world up: where a point lands, worked out by hand.
Vec2 Pinhole(const Vec3& eye, const Vec3& p, float fovDegrees, float w, float h) {
  const float t = std::tan(fovDegrees * kDeg2Rad / 2.0f);
  const Vec3 d = p - eye;
  return Vec2(w / 2.0f * (1.0f + d.x / d.z / (t * w / h)), h / 2.0f * (1.0f + d.y / d.z / t));
}

TEST_F(CameraFixture, StillCameraProjectsLikeAPinholeAndHidesWhatIsBehind) {
  SceneObject& cam = rt.CreateObject("Cam");
  cam.transform().SetPosition(Vec3(1, 2, -10));
  cam.AddComponent<VirtualCamera>().fieldOfView = 60.0f;
  frames.Run(1);
  const float top = std::tan(30.0f * kDeg2Rad) * 10.0f;  // half the height seen 10 units ahead
  struct Case {
    Vec3 world;
    bool seen;
  };
  for (const Case c :
       {Case{{1, 2, 0}, true}, Case{{1, 2 + top, 0}, true}, Case{{1 + top * 540.0f / 960.0f, 2, 0}, true},
        Case{{-3, 0.5f, 25}, true}, Case{{4, -1, 3}, true}, Case{{1, 2, -20}, false}, Case{{1, 2, -10}, false}}) {
    Vec2 px;
    ASSERT_EQ(CameraProjection::WorldToScreen(c.world, px), c.seen)
        << c.world.x << "," << c.world.y << "," << c.world.z;
    if (!c.seen) continue;
    const Vec2 expected = Pinhole(Vec3(1, 2, -10), c.world, 60.0f, 540, 960);
    EXPECT_NEAR(px.x, expected.x, 0.05f);
    EXPECT_NEAR(px.y, expected.y, 0.05f);
  }
  Vec2 centre, edge;
  CameraProjection::WorldToScreen(Vec3(1, 2, 0), centre);
  CameraProjection::WorldToScreen(Vec3(1, 2 + top, 0), edge);
  EXPECT_NEAR(centre.x, 270.0f, 0.01f);
  EXPECT_NEAR(centre.y, 480.0f, 0.01f);
  EXPECT_NEAR(edge.y, 960.0f, 0.05f);  // the top of the view is the top row of pixels: origin bottom-left
}

TEST_F(CameraFixture, FollowCameraLooksAtItsPointAndTheDrawnCameraEasesTowardsIt) {
  SceneObject& target = rt.CreateObject("Target");
  SceneObject& camObj = rt.CreateObject("Cam");
  auto& cam = camObj.AddComponent<VirtualCamera>();
  cam.follow = Ref<Transform>(&target.transform());
  cam.offset = Vec3(0, 9, -10);
  cam.lookOffset = Vec3(0, 0, 4);
  cam.damping = 0.25f;
  frames.Run(1);
  // The looked-at point is the middle of the screen; the first frame snaps there.
  Vec2 px;
  ASSERT_TRUE(CameraProjection::WorldToScreen(Vec3(0, 0, 4), px));
  EXPECT_NEAR(px.x, 270.0f, 0.01f);
  EXPECT_NEAR(px.y, 480.0f, 0.01f);
  EXPECT_NEAR(Distance(CameraProjection::Drawn().position, Vec3(0, 9, -10)), 0.0f, 1e-4f);

  // The target jumps 10 units: each frame the drawn camera closes 1 - e^(-dt/damping) of the gap.
  target.transform().SetPosition(Vec3(0, 0, 10));
  const float k = 1.0f - std::exp(-(1.0f / 60.0f) / 0.25f);
  float gap = 10.0f;
  for (int i = 0; i < 3; ++i) {
    frames.Run(1);
    gap *= 1.0f - k;
    EXPECT_NEAR(CameraProjection::Drawn().position.z, -gap, 1e-3f) << "frame " << i;
  }
  // Asked twice in one frame, it steps once.
  const Vec3 once = CameraProjection::Drawn().position;
  EXPECT_EQ(CameraProjection::Drawn().position, once);
  frames.Run(240);
  EXPECT_NEAR(Distance(CameraProjection::Drawn().position, Vec3(0, 9, 0)), 0.0f, 1e-3f);
  ASSERT_TRUE(CameraProjection::WorldToScreen(Vec3(0, 0, 14), px));
  EXPECT_NEAR(px.y, 480.0f, 0.05f);

  // A shake offset moves the whole view with the eye, and only while it is set.
  CameraProjection::SetShakeOffset(Vec3(0.5f, 0, 0));
  Vec2 shaken;
  ASSERT_TRUE(CameraProjection::WorldToScreen(Vec3(0, 0, 14), shaken));
  EXPECT_LT(shaken.x, 269.0f);  // the eye went right, so the world slides left
  CameraProjection::SetShakeOffset(Vec3(0.0f));
  ASSERT_TRUE(CameraProjection::WorldToScreen(Vec3(0, 0, 14), px));
  EXPECT_NEAR(px.x, 270.0f, 0.01f);
}

// A new level starts somewhere else: after a cut the drawn camera is there at once, even when this frame was
// drawn already, and through the next frame; it eases again from then on.
TEST_F(CameraFixture, ACutPutsTheDrawnCameraWhereItWantsToBeAtOnce) {
  SceneObject& target = rt.CreateObject("Target");
  auto& cam = rt.CreateObject("Cam").AddComponent<VirtualCamera>();
  cam.follow = Ref<Transform>(&target.transform());
  cam.offset = Vec3(0, 9, -10);
  cam.damping = 0.25f;
  frames.Run(1);
  CameraProjection::Drawn();
  target.transform().SetPosition(Vec3(100, 0, 50));
  frames.Run(1);
  ASSERT_GT(Distance(CameraProjection::Drawn().position, Vec3(100, 9, 40)), 50.0f) << "drawn this frame, eased";
  CameraProjection::Cut();
  EXPECT_NEAR(Distance(CameraProjection::Drawn().position, Vec3(100, 9, 40)), 0.0f, 1e-4f);
  // The next frame too: what the cut was for may only take its place then.
  target.transform().SetPosition(Vec3(100, 0, 55));
  frames.Run(1);
  EXPECT_NEAR(Distance(CameraProjection::Drawn().position, Vec3(100, 9, 45)), 0.0f, 1e-4f);
  target.transform().SetPosition(Vec3(100, 0, 60));
  frames.Run(1);
  EXPECT_GT(Distance(CameraProjection::Drawn().position, Vec3(100, 9, 50)), 1.0f) << "eases again after the cut";
}

// A steered target moves across its parent's line: the camera follows only `sideFollow` of that, in the
// parent's frame, and all of its moves along the line.
TEST_F(CameraFixture, TheCameraFollowsPartOfItsTargetsSidewaysMove) {
  SceneObject& road = rt.CreateObject("Road");
  road.transform().SetPosition(Vec3(10, 0, 0));
  road.transform().SetRotation(Euler(0, 90, 0));  // the parent's x is the world's -z
  SceneObject& crowd = rt.CreateObject("Crowd");
  crowd.transform().SetParent(&road.transform(), false);
  auto& cam = rt.CreateObject("Cam").AddComponent<VirtualCamera>();
  cam.follow = Ref<Transform>(&crowd.transform());
  cam.offset = Vec3(0, 9, -10);
  cam.sideFollow = 0.25f;
  struct Case {
    Vec3 local, followed;
  };
  for (const Case c : {Case{{0, 0, 0}, {10, 0, 0}}, Case{{4, 0, 0}, {10, 0, -1}}, Case{{-8, 0, 3}, {13, 0, 2}}}) {
    crowd.transform().SetLocalPosition(c.local);
    EXPECT_NEAR(Distance(cam.FollowPoint(), c.followed), 0.0f, 1e-4f) << c.local.x << "," << c.local.z;
  }
  cam.sideFollow = 1.0f;
  EXPECT_NEAR(Distance(cam.FollowPoint(), crowd.transform().position()), 0.0f, 1e-5f);
}

TEST_F(CameraFixture, NoLiveCameraMeansNothingIsPlaced) {
  frames.Run(1);
  Vec2 px(-1, -1);
  EXPECT_FALSE(CameraProjection::WorldToScreen(Vec3(0, 0, 5), px));
  EXPECT_EQ(px, Vec2(-1, -1));
}

}  // namespace
