// The enemy's entry onto the road, its road step, and the distance published for the guns.
#include <gtest/gtest.h>

#include "combat/CombatTestKit.h"
#include "combat/EnemyFollower.h"
#include "game/Crawd.h"
#include "level/Node.h"
#include "level/NodesPath.h"
#include "paths/BezierPath.h"
#include "paths/PathFollower.h"
#include "paths/PathReload.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace combat_test;
using Game::Traffic::Node;

namespace {

class EnemyFollowerTest : public CombatTest {
 protected:
  EnemyFollowerTest() {
    frames.SetDt(0.02);
    // A straight road of length 100 along +z.
    eng::SceneObject& road = rt.CreateObject("Road");
    auto& reload = road.AddComponent<PathReload>();
    const std::vector<eng::Vec3> pts = {eng::Vec3(0, 0, 0), eng::Vec3(0, 0, 50), eng::Vec3(0, 0, 100)};
    reload.bezierPath = std::make_shared<BezierPath>(pts, false, PathSpace::xyz);
    reload.PathCreated();

    // The route A, B, C with B at the road's middle; S is B's neighbour beside the road, 10 units away.
    a = &MakeNode("A", eng::Vec3(0, 0, 0));
    b = &MakeNode("B", eng::Vec3(0, 0, 50));
    c = &MakeNode("C", eng::Vec3(0, 0, 100));
    s = &MakeNode("S", eng::Vec3(10, 0, 50));
    eng::SceneObject& r = rt.CreateObject("Route");
    route = &r.AddComponent<NodesPath>();
    route->SetEnabled(false);  // the route is set by hand, not drawn from a graph
    route->_randomNodes = {a, b, c};
    route->_timesNodes = {0.0f, 0.5f, 1.0f};

    // The crowd is 60 units along: it has passed B.
    eng::SceneObject& holder = rt.CreateObject("Holder");
    auto& roadFollower = holder.AddComponent<PathFollower>();
    roadFollower.distanceTravelled = 60.0f;
    roadFollower.move = true;
    eng::SceneObject& crowdObject = rt.CreateObject("Crowd", &holder.transform());
    crowd = &crowdObject.AddComponent<Crawd>();
    crowd->SetEnabled(false);
    crowd->follower = &roadFollower;
    frames.Run(1);
  }

  Node& MakeNode(const std::string& name, const eng::Vec3& at) {
    eng::SceneObject& o = rt.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<Node>();
  }

  EnemyFollower& Enemy(float speed) {
    eng::SceneObject& e = rt.CreateObject("Enemy");
    auto& f = e.AddComponent<EnemyFollower>();
    f.speed = speed;
    f.move = true;
    return f;
  }

  Node *a = nullptr, *b = nullptr, *c = nullptr, *s = nullptr;
  NodesPath* route = nullptr;
  Crawd* crowd = nullptr;
};

TEST_F(EnemyFollowerTest, WalkInFromTheNeighbourLastsDistanceOverSpeedThenTheRoadStep) {
  b->Links = {s};
  EnemyFollower& f = Enemy(5.0f);
  frames.Run(1);  // its start-up
  ASSERT_TRUE(f.walkingIn());
  EXPECT_FLOAT_EQ(f.distanceTravelled, 50.0f) << "starts at the node the crowd last passed";
  EXPECT_NEAR(f._duration, 2.0f, 1e-5f);
  EXPECT_EQ(f._vector3startP, eng::Vec3(10, 0, 50));
  EXPECT_NEAR(eng::Distance(f._vector3EndP, eng::Vec3(0, 0, 50)), 0.0f, 1e-3f);
  // Turned away from where it is about to walk.
  EXPECT_NEAR(eng::Dot(f.transform().forward(), eng::Vec3(1, 0, 0)), 1.0f, 1e-4f);

  const float began = eng::Time::time();
  int frameCount = 0;
  while (f.walkingIn() && frameCount < 500) {
    frames.Run(1);
    ++frameCount;
    if (f.walkingIn()) {
      EXPECT_FLOAT_EQ(f.distanceTravelled, 50.0f);
      // Between the node and the road, never beyond either.
      const eng::Vec3 p = f.transform().position();
      EXPECT_GE(p.x, -1e-3f);
      EXPECT_LE(p.x, 10.0f + 1e-3f);
    }
  }
  EXPECT_NEAR(eng::Time::time() - began, 2.0f, 0.021f);
  EXPECT_NEAR(eng::Distance(f.transform().position(), eng::Vec3(0, 0, 50)), 0.0f, 1e-3f);
  // Then along the road at its speed.
  const float d0 = f.distanceTravelled;
  frames.Run(10);
  EXPECT_NEAR(f.distanceTravelled - d0, 10 * 5.0f * 0.02f, 1e-3f);
  EXPECT_NEAR(f.transform().position().z, f.distanceTravelled, 1e-2f);
}

TEST_F(EnemyFollowerTest, NoNeighbourButTheNextRouteNodeMeansNoWalkIn) {
  b->Links = {c};
  EnemyFollower& f = Enemy(5.0f);
  frames.Run(1);
  EXPECT_FALSE(f.walkingIn());
  EXPECT_FLOAT_EQ(f.distanceTravelled, 50.0f + 5.0f * 0.02f) << "it ran on the road in its first frame";
}

TEST_F(EnemyFollowerTest, StandingFollowerJoinsTheRoadInsteadOfAnEndlessWalkIn) {
  b->Links = {s};
  eng::LogCapture log;
  EnemyFollower& f = Enemy(0.0f);
  frames.Run(3);
  EXPECT_FALSE(f.walkingIn());
  EXPECT_NEAR(eng::Distance(f.transform().position(), eng::Vec3(0, 0, 50)), 0.0f, 1e-3f);
  EXPECT_TRUE(log.Contains("cannot walk in"));
}

TEST_F(EnemyFollowerTest, FarthestEnabledFollowerIsPublishedAndADestroyedOneDropsItToZero) {
  b->Links = {c};
  EnemyFollower& first = Enemy(5.0f);
  EnemyFollower& second = Enemy(5.0f);
  frames.Run(1);
  second.distanceTravelled = 80.0f;
  frames.Run(1);
  EXPECT_NEAR(EnemyFollower::maxEmenyDistance, 80.0f + 0.1f, 1e-3f);
  // An attacking (disabled) follower no longer raises it; the published value does not fall back by itself.
  second.SetEnabled(false);
  frames.Run(5);
  EXPECT_NEAR(EnemyFollower::maxEmenyDistance, 80.1f, 1e-3f);

  eng::Destroy(second.gameObject());
  frames.Run(1);
  EXPECT_EQ(EnemyFollower::maxEmenyDistance, 0.0f) << "the guns pause for one frame";
  frames.Run(1);
  EXPECT_NEAR(EnemyFollower::maxEmenyDistance, first.distanceTravelled, 1e-4f);
}

TEST_F(EnemyFollowerTest, SlerpVectorTurnsAndScalesSeparately) {
  const eng::Vec3 mid = SlerpVector(eng::Vec3(10, 0, 0), eng::Vec3(0, 0, 20), 0.5f);
  EXPECT_NEAR(eng::Magnitude(mid), 15.0f, 1e-4f);
  EXPECT_NEAR(eng::Angle(mid, eng::Vec3(1, 0, 1)), 0.0f, 1e-2f);
  EXPECT_EQ(SlerpVector(eng::Vec3(1, 2, 3), eng::Vec3(4, 5, 6), -1.0f), eng::Vec3(1, 2, 3));
  EXPECT_NEAR(eng::Distance(SlerpVector(eng::Vec3(1, 2, 3), eng::Vec3(4, 5, 6), 2.0f), eng::Vec3(4, 5, 6)), 0.0f, 1e-4f);
  // Opposite directions still give a finite path of the interpolated length.
  const eng::Vec3 half = SlerpVector(eng::Vec3(2, 0, 0), eng::Vec3(-4, 0, 0), 0.5f);
  EXPECT_TRUE(eng::IsFinite(half));
  EXPECT_NEAR(eng::Magnitude(half), 3.0f, 1e-4f);
  // From the origin: a straight line.
  EXPECT_EQ(SlerpVector(eng::Vec3(0), eng::Vec3(0, 0, 8), 0.25f), eng::Vec3(0, 0, 2));
}

}  // namespace
