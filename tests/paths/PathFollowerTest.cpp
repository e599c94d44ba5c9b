// Path components and followers in a running scene, driven by the engine's frame driver.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "paths/PathReload.h"
#include "paths/PathTestUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using eng::Quat;
using eng::Vec3;
using pathtest::Near;
using EOP = EndOfPathInstruction;

namespace {

class PathFollowerScene : public ::testing::Test {
 protected:
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};

  // A road object whose path is built by code (as the route generator does).
  PathReload& MakeRoad(const std::string& name = "Road") {
    eng::SceneObject& o = rt.CreateObject(name);
    o.SetActive(false);
    PathReload& road = o.AddComponent<PathReload>();
    road.createOnStart = false;
    road.max_AngleError = 0.3f;
    o.SetActive(true);
    return road;
  }

  static void Build(PathReload& road, const std::vector<Vec3>& points) {
    road.bezierPath = std::make_shared<BezierPath>(std::span<const Vec3>(points), false, PathSpace::xyz);
    road.PathCreated();
  }
  static std::vector<Vec3> StraightPoints(float length) {
    return {Vec3(0, 0, 0), Vec3(0, 0, length / 2), Vec3(0, 0, length)};
  }
  static pathtest::RoadPoints Winding() { return pathtest::MakeRoad(pathtest::GridRoute(5, 20.0f, 9u), 10); }
  static std::vector<Vec3> WindingPoints() { return Winding().points; }

  // A follower configured before it wakes, as a scene would have it.
  PathFollower& MakeFollower(Path* path, bool resetOnGameReset = false, const std::string& name = "Holder") {
    eng::SceneObject& o = rt.CreateObject(name);
    o.SetActive(false);
    PathFollower& f = o.AddComponent<PathFollower>();
    f.pathV = path;
    f.resetOnGameReset = resetOnGameReset;
    o.SetActive(true);
    return f;
  }
};

// The rotation a follower takes at distance d: the path's look rotation rolled and turned round.
Quat FollowerRotation(const VertexPath& path, float d, EOP e) {
  return path.GetRotationAtDistance(d, e) * eng::Euler(0, 0, 90) * eng::Euler(0, 180, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// PathReload

TEST_F(PathFollowerScene, EveryBuildMakesANewVertexPathAndNotifiesOnce) {
  PathReload& road = MakeRoad();
  EXPECT_EQ(road.path(), nullptr);
  int notified = 0;
  eng::SceneObject& listener = rt.CreateObject("Listener");
  auto& probe = listener.AddComponent<UsePath>();
  road.SubscribePathUpdated(probe, [&] { ++notified; });

  Build(road, StraightPoints(40));
  const std::shared_ptr<VertexPath> first = road.path();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(notified, 1);
  EXPECT_NEAR(first->length, 40.0f, 1e-4f);

  Build(road, StraightPoints(60));
  EXPECT_EQ(notified, 2);
  EXPECT_NE(road.path(), first);
  EXPECT_NEAR(road.path()->length, 60.0f, 1e-4f);
  // The old object keeps its geometry for whoever still holds it.
  EXPECT_NEAR(first->length, 40.0f, 1e-4f);

  road.UnsubscribePathUpdated(probe);
  Build(road, StraightPoints(20));
  EXPECT_EQ(notified, 2);
}

TEST_F(PathFollowerScene, BuildReportsTheLowestHeightWhenLower) {
  PathReload& road = MakeRoad();
  road.bezierPath = std::make_shared<BezierPath>(std::vector<Vec3>{{0, -2, 0}, {0, 3, 20}, {0, 1, 40}});
  struct Case {
    float before, after;
  };
  for (const Case c : {Case{5.0f, -2.0f}, Case{-10.0f, -10.0f}}) {
    float m = c.before;
    road.PathCreated(m);
    EXPECT_NEAR(m, c.after, 1e-5f) << "from " << c.before;
  }
}

TEST_F(PathFollowerScene, BuildWithoutABezierPathKeepsWhatThereIs) {
  PathReload& road = MakeRoad();
  eng::LogCapture log;
  road.PathCreated();
  EXPECT_EQ(road.path(), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);

  Build(road, StraightPoints(30));
  const auto built = road.path();
  road.bezierPath.reset();
  road.PathCreated();
  EXPECT_EQ(road.path(), built);
}

TEST_F(PathFollowerScene, CreateOnStartBuildsFromWhatIsAssignedByThen) {
  // Assigned before the first frame: built at start-up.
  eng::SceneObject& a = rt.CreateObject("A");
  a.SetActive(false);
  PathReload& withPath = a.AddComponent<PathReload>();
  const auto pts = StraightPoints(25);
  withPath.bezierPath = std::make_shared<BezierPath>(std::span<const Vec3>(pts));
  a.SetActive(true);
  // Nothing assigned: start-up quietly waits for code to build.
  PathReload& without = MakeRoad("B");
  without.createOnStart = true;
  eng::LogCapture log;
  frames.Run(1);
  ASSERT_NE(withPath.path(), nullptr);
  EXPECT_NEAR(withPath.path()->length, 25.0f, 1e-4f);
  EXPECT_EQ(without.path(), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(PathFollowerScene, PathAnswersThroughTheRoadObjectAsItMoves) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(10));
  const auto path = road.path();
  EXPECT_TRUE(Near(path->GetPointAtDistance(10.0f, EOP::Stop), Vec3(0, 0, 10), 1e-4f));
  road.transform().SetPosition(Vec3(5, 1, 0));
  road.transform().SetLocalScale(Vec3(2.0f));
  EXPECT_TRUE(Near(path->GetPointAtDistance(10.0f, EOP::Stop), Vec3(5, 1, 20), 1e-4f));
  EXPECT_NEAR(path->GetClosestDistanceAlongPath(Vec3(5, 1, 10)), 5.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------------------
// PathFollower

TEST_F(PathFollowerScene, SpeedFiveCoversTheRoadInLengthOverFiveSeconds) {
  PathReload& road = MakeRoad();
  Build(road, WindingPoints());
  const float length = road.path()->length;
  ASSERT_GT(length, 100.0f);
  PathFollower& f = MakeFollower(&road);
  f.speed = 5.0f;
  f.move = true;
  const double dt = frames.dt();
  int frameCount = 0;
  while (f.timer < 1.0f && frameCount < 100000) {
    frames.Run(1);
    ++frameCount;
  }
  const double seconds = frameCount * dt;
  EXPECT_GE(seconds, length / 5.0f - 1e-3);
  EXPECT_LT(seconds, length / 5.0f + dt);
  EXPECT_NEAR(f.distanceTravelled, 5.0 * seconds, 0.01);
  // Held at the end of the road (Stop), on the road.
  EXPECT_TRUE(Near(f.transform().position(), road.path()->GetPoint(road.path()->NumPoints() - 1), 1e-3f));
}

TEST_F(PathFollowerScene, EachFrameAdvancesBySpeedTimesFrameTime) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& f = MakeFollower(&road);
  f.speed = 5.0f;
  frames.SetDt(0.02);
  frames.Run(3);
  EXPECT_EQ(f.distanceTravelled, 0.0f);  // placed, but not moving
  EXPECT_TRUE(f.start);
  f.move = true;
  for (int i = 1; i <= 10; ++i) {
    frames.Run(1);
    ASSERT_NEAR(f.distanceTravelled, 0.1f * i, 1e-5f);
    ASSERT_NEAR(f.timer, f.distanceTravelled / road.path()->length, 1e-6f);
    ASSERT_TRUE(Near(f.transform().position(), Vec3(0, 0, 0.1f * i), 1e-4f));
  }
  f.Move(false);
  frames.Run(5);
  EXPECT_NEAR(f.distanceTravelled, 1.0f, 1e-5f);
}

TEST_F(PathFollowerScene, FacesBackAlongTheRoadWithWorldUpAndOffsets) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& f = MakeFollower(&road);
  f.xSet = 1.5f;
  f.ySet = 0.5f;
  f.distanceTravelled = 30.0f;
  frames.Run(1);
  const eng::Transform& t = f.transform();
  // The road runs along +z: the follower faces -z, its up is world up and its right is the road's left (-x).
  EXPECT_TRUE(Near(t.forward(), Vec3(0, 0, -1), 1e-5f));
  EXPECT_TRUE(Near(t.up(), Vec3(0, 1, 0), 1e-5f));
  EXPECT_TRUE(Near(t.right(), Vec3(-1, 0, 0), 1e-5f));
  EXPECT_TRUE(Near(t.position(), Vec3(0, 0, 30) + Vec3(-1.5f, 0.5f, 0), 1e-4f));
}

TEST_F(PathFollowerScene, EndOfPathInstructionsHoldOrWrap) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& f = MakeFollower(&road);
  frames.Run(1);
  f.move = true;
  struct Case {
    EOP instruction;
    float distance;
    Vec3 place;
    float timer;
  };
  const Case cases[] = {
      {EOP::Stop, 120.0f, Vec3(0, 0, 100), 1.2f},
      {EOP::Stop, -10.0f, Vec3(0, 0, 0), -0.1f},
      {EOP::Loop, 100.0f, Vec3(0, 0, 0), 1.0f},
      {EOP::Reverse, 130.0f, Vec3(0, 0, 70), 1.3f},
  };
  for (const Case& c : cases) {
    f.endOfPathInstruction = c.instruction;
    f.distanceTravelled = c.distance;
    frames.Run(1);  // speed 0: the frame only places
    EXPECT_TRUE(Near(f.transform().position(), c.place, 1e-3f)) << int(c.instruction) << " at " << c.distance;
    EXPECT_NEAR(f.timer, c.timer, 1e-5f);
  }
}

TEST_F(PathFollowerScene, SmoothingMovesAFractionOfTheWayAndNeverOnTheFirstPlacement) {
  PathReload& road = MakeRoad();
  Build(road, WindingPoints());
  const auto path = road.path();
  PathFollower& f = MakeFollower(&road);
  f.smouthRotation = true;
  f.dampping = 10.0f;
  f.distanceTravelled = 12.0f;
  frames.SetDt(0.016);
  frames.Run(1);
  // Placed without smoothing, whatever smouthRotation says.
  EXPECT_LT(eng::Angle(f.transform().rotation(), FollowerRotation(*path, 12.0f, EOP::Stop)), 0.01f);

  // Past the first bend: a frame of 0.016 s turns 1 - e^-0.16 of the way to the target.
  const float pastBend = path->GetClosestDistanceAlongPath(Winding().bends[0].arcEnd) + 2.0f;
  f.distanceTravelled = pastBend;
  f.move = true;
  const Quat before = f.transform().rotation();
  frames.Run(1);
  const Quat target = FollowerRotation(*path, pastBend, EOP::Stop);
  ASSERT_GT(eng::Angle(before, target), 20.0f);
  EXPECT_LT(eng::Angle(f.transform().rotation(), eng::Slerp(before, target, 1.0f - std::exp(-0.16f))), 0.01f);

  // The same stretch of time turns it as far in many short frames as in a few long ones: 0.096 s as six
  // frames of 0.016 s, as two of 0.048 s and as one of 0.096 s.
  f.speed = 0.0f;
  std::vector<Quat> turned;
  for (int n : {6, 2, 1}) {
    f.distanceTravelled = 1.0f;
    f.move = false;
    f.Follow();  // straight on the path, no smoothing
    f.distanceTravelled = pastBend;
    f.move = true;
    frames.SetDt(0.096 / n);
    frames.Run(n);
    turned.push_back(f.transform().rotation());
  }
  ASSERT_GT(eng::Angle(turned[0], FollowerRotation(*path, pastBend, EOP::Stop)), 5.0f) << "the turn is not under way";
  EXPECT_LT(eng::Angle(turned[0], turned[1]), 0.01f);
  EXPECT_LT(eng::Angle(turned[0], turned[2]), 0.01f);
}

TEST_F(PathFollowerScene, WaitsForAPathBuiltLaterThenFollows) {
  PathReload& road = MakeRoad();
  PathFollower& f = MakeFollower(&road);
  int started = 0;
  eng::SceneObject& listener = rt.CreateObject("Listener");
  f.SubscribeOnStartFollower(listener.AddComponent<UsePath>(), [&] { ++started; });
  f.speed = 5.0f;
  f.move = true;
  f.distanceTravelled = 7.0f;
  const Vec3 standing(3, 3, 3);
  f.transform().SetPosition(standing);
  frames.Run(10);
  // Waiting: not placed, not moving, listening once.
  EXPECT_FALSE(f.start);
  EXPECT_EQ(f.distanceTravelled, 7.0f);
  EXPECT_EQ(f.transform().position(), standing);
  EXPECT_EQ(road.PathUpdatedSubscribers(), 1);
  EXPECT_EQ(started, 0);

  Build(road, StraightPoints(100));
  // Placed at once, at its current distance, before the build returns.
  EXPECT_TRUE(f.start);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Near(f.transform().position(), Vec3(0, 0, 7), 1e-4f));
  EXPECT_EQ(road.PathUpdatedSubscribers(), 0);

  frames.Run(60);
  EXPECT_NEAR(f.distanceTravelled, 7.0f + 5.0f, 1e-3f);
  // A rebuild neither re-places nor re-announces it; it reads the new path on its next advance.
  Build(road, StraightPoints(200));
  EXPECT_EQ(started, 1);
  frames.Run(1);
  EXPECT_NEAR(f.timer, f.distanceTravelled / 200.0f, 1e-5f);
}

TEST_F(PathFollowerScene, WithoutAPathComponentItFindsTheFirstInTheScene) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(50));
  PathFollower& f = MakeFollower(nullptr);
  f.distanceTravelled = 10.0f;
  frames.Run(1);
  EXPECT_EQ(f.pathV.Get(), &road);
  EXPECT_TRUE(f.start);
  EXPECT_TRUE(Near(f.transform().position(), Vec3(0, 0, 10), 1e-4f));
}

TEST_F(PathFollowerScene, WithNoPathAnywhereItNeverStarts) {
  PathFollower& f = MakeFollower(nullptr);
  f.move = true;
  f.speed = 5.0f;
  frames.Run(5);
  EXPECT_FALSE(f.start);
  EXPECT_EQ(f.distanceTravelled, 0.0f);
  f.Follow();
  f.OnPathChanged();
  EXPECT_EQ(f.transform().position(), Vec3(0.0f));
}

TEST_F(PathFollowerScene, GameResetStopsAndReturnsToTheStart) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& f = MakeFollower(&road, true);
  PathFollower& ignoring = MakeFollower(&road, false, "Other");
  f.speed = ignoring.speed = 5.0f;
  f.move = ignoring.move = true;
  frames.Run(120);
  const float timerBefore = f.timer;
  ASSERT_GT(timerBefore, 0.05f);

  GameManager::OnGameReset.Invoke();
  EXPECT_FALSE(f.move);
  EXPECT_EQ(f.distanceTravelled, 0.0f);
  EXPECT_TRUE(Near(f.transform().position(), Vec3(0.0f), 1e-5f));
  EXPECT_EQ(f.timer, timerBefore);  // until the next advance
  EXPECT_TRUE(f.start);
  EXPECT_TRUE(ignoring.move);  // not subscribed

  // It waits for the start control; once moving it runs from the start of the road.
  frames.Run(10);
  EXPECT_EQ(f.distanceTravelled, 0.0f);
  f.move = true;
  frames.Run(1);
  EXPECT_NEAR(f.timer, 5.0f / 60.0f / road.path()->length, 1e-6f);
}

// The road's builder subscribed to the reset after the follower (as the route generator does in the game):
// the follower must end the reset on the new road's start, not on the old road's.
TEST_F(PathFollowerScene, AResetThatRebuildsTheRoadLeavesTheFollowerOnTheNewRoadsStart) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& f = MakeFollower(&road, true);
  const std::vector<Vec3> elsewhere = {Vec3(50, 0, 80), Vec3(60, 0, 80), Vec3(90, 0, 80)};
  eng::SceneObject& builder = rt.CreateObject("Builder");
  GameManager::OnGameReset.Subscribe(builder.GetLifetime(), [&] { Build(road, elsewhere); });
  f.speed = 5.0f;
  f.move = true;
  frames.Run(60);

  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE("reset " + std::to_string(level));
    GameManager::OnGameReset.Invoke();
    EXPECT_FALSE(f.move);
    EXPECT_EQ(f.distanceTravelled, 0.0f);
    EXPECT_TRUE(Near(f.transform().position(), Vec3(50, 0, 80), 1e-4f));
    EXPECT_LE(road.PathUpdatedSubscribers(), 1) << "one subscription at most";
    // Started again, it runs on from there; a later build does not pull it back to the start.
    f.move = true;
    frames.Run(30);
    const float at = f.distanceTravelled;
    ASSERT_GT(at, 2.0f);
    Build(road, elsewhere);
    frames.Run(1);
    EXPECT_GT(f.distanceTravelled, at);
    EXPECT_GT(eng::Distance(f.transform().position(), Vec3(50, 0, 80)), 2.0f);
  }
}

TEST_F(PathFollowerScene, ADestroyedFollowerIsSkippedByLaterResets) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& gone = MakeFollower(&road, true, "Gone");
  PathFollower& kept = MakeFollower(&road, true, "Kept");
  frames.Run(1);
  gone.move = kept.move = true;
  eng::Destroy(gone.gameObject());
  frames.Run(1);
  ASSERT_EQ(rt.Find("Gone"), nullptr);
  GameManager::OnGameReset.Invoke();  // must not touch the destroyed follower
  GameManager::OnGameReset.Invoke();
  EXPECT_FALSE(kept.move);
}

TEST_F(PathFollowerScene, AResetBeforeAnyPathExistsDoesNoHarm) {
  PathReload& road = MakeRoad();
  PathFollower& f = MakeFollower(&road, true);
  f.distanceTravelled = 4.0f;
  f.move = true;
  f.transform().SetPosition(Vec3(1, 2, 3));
  frames.Run(1);
  GameManager::OnGameReset.Invoke();
  EXPECT_FALSE(f.move);
  EXPECT_EQ(f.distanceTravelled, 0.0f);
  EXPECT_EQ(f.transform().position(), Vec3(1, 2, 3));
  EXPECT_FALSE(f.start);
  // The path built afterwards still starts it, at the start of the road.
  Build(road, StraightPoints(50));
  EXPECT_TRUE(f.start);
  EXPECT_TRUE(Near(f.transform().position(), Vec3(0.0f), 1e-5f));
}

TEST_F(PathFollowerScene, OnPathChangedContinuesFromWhereItStands) {
  PathReload& road = MakeRoad();
  Build(road, StraightPoints(100));
  PathFollower& f = MakeFollower(&road);
  frames.Run(1);
  f.transform().SetPosition(Vec3(2, 0, 42));
  f.OnPathChanged();
  EXPECT_NEAR(f.distanceTravelled, 42.0f, 1e-4f);
}

TEST_F(PathFollowerScene, FollowerAndRoadLoadFromDesignerData) {
  const eng::Json scene = eng::Json::parse(R"({
    "scene": "Paths",
    "objects": [
      { "name": "Road", "components": [ { "type": "PathReload", "createOnStart": false, "max_AngleError": 0.3,
                                          "min_VertexDst": 0, "pathWidht": 6 } ] },
      { "name": "Holder", "components": [ { "type": "PathFollower", "pathV": "/Road", "speed": 2, "move": true,
                                            "xSet": 1, "endOfPathInstruction": "Loop", "dampping": 3 } ] }
    ] })");
  const eng::LoadResult loaded = eng::SceneLoader::LoadSceneJson(scene, "paths.json", ".");
  ASSERT_TRUE(loaded.ok) << loaded.Message();
  auto* road = rt.Find("/Road")->GetComponent<PathReload>();
  auto* f = rt.Find("/Holder")->GetComponent<PathFollower>();
  ASSERT_TRUE(road && f);
  EXPECT_EQ(road->pathWidht, 6.0f);
  EXPECT_FALSE(road->createOnStart);
  EXPECT_EQ(f->pathV.Get(), road);
  EXPECT_EQ(f->endOfPathInstruction, EOP::Loop);
  EXPECT_EQ(f->speed, 2.0f);
  frames.Run(5);
  EXPECT_FALSE(f->start);
  Build(*road, StraightPoints(10));
  frames.Run(60);
  EXPECT_NEAR(f->distanceTravelled, 2.0f, 1e-3f);
}
