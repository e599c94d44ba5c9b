// The track population: which stretches are filled, how many objects, where they stand, the random draws
// in their fixed order, and the clearing of the previous route's objects.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphBuilders.h"
#include "level/NodesPath.h"
#include "level/Spawner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/FrameDriver.h"

using namespace level_test;
using eng::Vec3;

namespace {

// Sets up a spawner whose templates are dormant objects and whose route the test writes by hand.
// Placed objects take the template's name, which is how the tests tell them apart.
class SpawnerTest : public ::testing::Test {
 protected:
  SpawnerTest() {
    // The route holder is made outside play so that it never builds a route of its own.
    rt.isPlaying = false;
    route = &rt.CreateObject("Route").AddComponent<NodesPath>();
    rt.isPlaying = true;
    wall = &rt.CreateDormantObject("Wall");
    enjured = &rt.CreateDormantObject("Enjured");
    spawner = &rt.CreateObject("Spawner").AddComponent<Spawner>();
    spawner->_wall = wall->ref();
    spawner->_enjured = enjured->ref();
    for (const char* n : {"ObstacleA", "ObstacleB"}) spawner->_obsticale.push_back(rt.CreateDormantObject(n).ref());
    for (const char* n : {"WeaponA", "WeaponB", "WeaponC"})
      spawner->_weapons.push_back(rt.CreateDormantObject(n).ref());
  }

  void SetRoute(const std::vector<Vec3>& at) {
    route->_randomNodes.clear();
    for (const Vec3& p : at) route->_randomNodes.emplace_back(&Isolated(graph, p));
  }
  // A straight route along +x with stretches of `length`.
  void StraightRoute(int nodes, float length) {
    std::vector<Vec3> at;
    for (int i = 0; i < nodes; ++i) at.push_back(Vec3(i * length, 0, 0));
    SetRoute(at);
  }

  // Declared first because frames and graph are initialised from it, and members are built in
  // declaration order and destroyed in reverse.
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  NodeSerialisableObject& graph = MakeGraph(rt);
  NodesPath* route = nullptr;
  Spawner* spawner = nullptr;
  eng::SceneObject* wall = nullptr;
  eng::SceneObject* enjured = nullptr;
};

// Expected totals for a route of evenly spaced nodes. A route of n nodes has n - 1 stretches and
// leaves the first and last empty, so 5 nodes fill 2 stretches: 2 x 2 = 4 obstacles and 2 x 3 = 6
// weapons.
struct CountCase {
  int nodes;
  size_t obstacles;  // per list: obstacles (without the wall), recruits
  size_t weapons;
};
class SpawnerCountTest : public SpawnerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SpawnerCountTest, FirstAndLastStretchesStayEmpty) {
  spawner->densityObsticalesAmount = 0.05f;  // 30 * 0.05 = 1.5 -> 2 per stretch
  spawner->weaponDensity = 0.1f;             // 3 per stretch
  StraightRoute(GetParam().nodes, 30.0f);
  spawner->InstWall();
  ASSERT_GE(spawner->_obsticalesList.size(), 1u);
  EXPECT_EQ(spawner->_obsticalesList[0]->name, "Wall");
  EXPECT_EQ(spawner->_obsticalesList.size() - 1, GetParam().obstacles);
  EXPECT_EQ(spawner->_enjuredPlayers.size(), GetParam().obstacles);
  EXPECT_EQ(spawner->_weaponsCollected.size(), GetParam().weapons);
  // Everything filled lies on the second to the second-last stretch.
  const float lo = 30.0f, hi = (GetParam().nodes - 2) * 30.0f;
  for (const auto* list : {&spawner->_enjuredPlayers, &spawner->_weaponsCollected})
    for (const auto& o : *list) {
      EXPECT_GE(o->transform().position().x, lo - 1e-3f);
      EXPECT_LE(o->transform().position().x, hi + 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(RouteLengths, SpawnerCountTest,
                         ::testing::Values(CountCase{2, 0, 0}, CountCase{3, 0, 0}, CountCase{4, 2, 3},
                                           CountCase{5, 4, 6}, CountCase{7, 8, 12}));

TEST_F(SpawnerTest, EndWallStandsAtTheLastNodeFacingTheLastStretch) {
  // The two stretches are at right angles, so a wall turned along the first one would give a dot
  // product of 0 below instead of 1.
  SetRoute({Vec3(0, 0, 0), Vec3(0, 0, 30), Vec3(25, 0, 30)});
  spawner->InstWall();
  ASSERT_EQ(spawner->_obsticalesList.size(), 1u);
  const eng::Transform& t = spawner->_obsticalesList[0]->transform();
  EXPECT_EQ(t.parent(), nullptr);
  EXPECT_NEAR(eng::Distance(t.position(), Vec3(25, 0, 30)), 0.0f, 1e-5f);
  EXPECT_NEAR(eng::Dot(t.forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);
}

TEST_F(SpawnerTest, ObstaclesKeepToTheMiddleOfTheStretchAndEverythingToTheLineWithoutWidth) {
  // Over the 30 unit stretch this gives 1.5, rounded up to 2 obstacles, and the next line gives 6
  // weapons; with the wall that makes the 3 and 6 asserted in the loop.
  spawner->densityObsticalesAmount = 0.05f;
  spawner->weaponDensity = 0.2f;
  spawner->obsticaleYoffset = 0.4f;
  spawner->enjuredOfset = 0.8f;
  spawner->weaponYoffset = 1.2f;
  // The filled stretch runs from (0, 0, 30) along +z for 30.
  SetRoute({Vec3(0, 0, 0), Vec3(0, 0, 30), Vec3(0, 0, 60), Vec3(40, 0, 60)});
  // Each round replaces the lists without a frame in between, so the sizes stay fixed while the
  // seed moves the objects.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    eng::Random::InitState(seed);
    spawner->InstWall();
    ASSERT_EQ(spawner->_obsticalesList.size(), 3u);
    ASSERT_EQ(spawner->_weaponsCollected.size(), 6u);
    // from and to are distances along the stretch, which starts at z = 30. roadWidth is not set
    // here, and the x check holds only while no sideways offset is added.
    auto check = [](const eng::SceneObject& o, float from, float to, float height) {
      const Vec3 p = o.transform().position();
      EXPECT_NEAR(p.x, 0.0f, 1e-4f);
      EXPECT_NEAR(p.y, height, 1e-4f);
      EXPECT_GE(p.z - 30.0f, from - 1e-4f);
      EXPECT_LE(p.z - 30.0f, to + 1e-4f);
      // Turned about the vertical only, by 0 to 90 degrees.
      const Vec3 e = o.transform().localEulerAngles();
      EXPECT_NEAR(eng::DeltaAngle(e.x, 0.0f), 0.0f, 1e-3f);
      EXPECT_NEAR(eng::DeltaAngle(e.z, 0.0f), 0.0f, 1e-3f);
      EXPECT_GE(e.y, -1e-3f);
      EXPECT_LE(e.y, 90.0f + 1e-3f);
    };
    // Index 0 is the wall. Obstacles stay out of the first and last 30 percent of the stretch,
    // which for a length of 30 leaves 9 to 21, while recruits and weapons may use the full length.
    for (size_t i = 1; i < 3; ++i) check(*spawner->_obsticalesList[i], 9.0f, 21.0f, 0.4f);
    for (const auto& o : spawner->_enjuredPlayers) check(*o, 0.0f, 30.0f, 0.8f);
    for (const auto& o : spawner->_weaponsCollected) check(*o, 0.0f, 30.0f, 1.2f);
  }
}

TEST_F(SpawnerTest, DrawsComeInTheirFixedOrder) {
  spawner->densityObsticalesAmount = 0.05f;
  spawner->weaponDensity = 0.07f;
  spawner->roadWidth = 1.5f;
  spawner->obsticaleYoffset = 0.3f;
  spawner->enjuredOfset = 0.6f;
  spawner->weaponYoffset = 0.9f;
  // The filled stretches are 30, 42 and 40 long. Obstacles come to 1.5, 2.1 and 2.0, rounded up to
  // 2, 3 and 2; weapons to 2.1, 2.94 and 2.8, rounded up to 3 each.
  const std::vector<Vec3> at = {Vec3(0, 0, 0),   Vec3(0, 0, 20),   Vec3(30, 0, 20),
                                Vec3(30, 0, 62), Vec3(-10, 0, 62), Vec3(-10, 0, 80)};
  SetRoute(at);
  eng::Random::InitState(77);
  spawner->InstWall();

  struct Expected {
    std::string name;
    Vec3 position;
    float yaw;
  };
  std::vector<Expected> obstacles, recruits, weapons;
  // Reseeding replays the numbers InstWall drew. One draw added, dropped or swapped in the spawner
  // shifts those after it, so the loops below must copy its order exactly.
  eng::Random::InitState(77);
  for (size_t i = 1; i + 2 < at.size(); ++i) {
    const Vec3 v = at[i + 1] - at[i];
    const float len = eng::Magnitude(v);
    const Vec3 d = v / len;
    const int m = static_cast<int>(std::ceil(len * 0.05f));
    for (int j = 0; j < m; ++j) {
      const float r1 = eng::Random::Range(len * 0.3f, len - len * 0.3f);
      const float r2 = eng::Random::Range(0.0f, len);
      const int k = eng::Random::Range(0, 2);
      const float a = eng::Random::Range(-1.5f, 1.5f);
      const float b = eng::Random::Range(-1.5f, 1.5f);
      const float yawObstacle = eng::Random::Range(0.0f, 90.0f);
      const float yawRecruit = eng::Random::Range(0.0f, 90.0f);
      // One offset draw is added to x and z alike, whichever way the stretch runs; only the height
      // is a fixed setting.
      obstacles.push_back({k == 0 ? "ObstacleA" : "ObstacleB", at[i] + d * r1 + Vec3(a, 0.3f, a), yawObstacle});
      recruits.push_back({"Enjured", at[i] + d * r2 + Vec3(b, 0.6f, b), yawRecruit});
    }
  }
  // Weapons take a second pass over the route, so their first draw follows the last obstacle and
  // recruit draw of the final filled stretch.
  for (size_t i = 1; i + 2 < at.size(); ++i) {
    const Vec3 v = at[i + 1] - at[i];
    const float len = eng::Magnitude(v);
    const Vec3 d = v / len;
    const int m = static_cast<int>(std::ceil(len * 0.07f));
    for (int j = 0; j < m; ++j) {
      const float r = eng::Random::Range(0.0f, len);
      const int k = eng::Random::Range(0, 3);
      const float a = eng::Random::Range(-1.5f, 1.5f);
      const float yaw = eng::Random::Range(0.0f, 90.0f);
      weapons.push_back({std::string("Weapon") + static_cast<char>('A' + k), at[i] + d * r + Vec3(a, 0.9f, a), yaw});
    }
  }
  ASSERT_EQ(obstacles.size(), 2u + 3u + 2u);
  ASSERT_EQ(weapons.size(), 3u + 3u + 3u);

  // offset skips leading entries with no expected counterpart, which is the wall in the obstacle
  // list. A failed assert leaves only this lambda, so the other lists are still compared.
  auto compare = [](const std::vector<Expected>& expected, const std::vector<eng::Ref<eng::SceneObject>>& placed,
                    size_t offset) {
    ASSERT_EQ(placed.size(), expected.size() + offset);
    for (size_t i = 0; i < expected.size(); ++i) {
      const eng::SceneObject& o = *placed[i + offset];
      EXPECT_EQ(o.name, expected[i].name) << i;
      EXPECT_NEAR(eng::Distance(o.transform().position(), expected[i].position), 0.0f, 1e-4f) << o.name << " " << i;
      EXPECT_NEAR(eng::DeltaAngle(o.transform().localEulerAngles().y, expected[i].yaw), 0.0f, 1e-3f) << i;
    }
  };
  compare(obstacles, spawner->_obsticalesList, 1);
  compare(recruits, spawner->_enjuredPlayers, 0);
  compare(weapons, spawner->_weaponsCollected, 0);
  for (const auto& o : spawner->_weaponsCollected) EXPECT_EQ(o->transform().parent(), &spawner->transform());
}

TEST_F(SpawnerTest, DensityZeroGivesNothingAnyPositiveDensityAtLeastOne) {
  StraightRoute(5, 30.0f);
  spawner->densityObsticalesAmount = 0.0f;
  // Counts are rounded up: 30 x 0.000001 is 0.00003 and becomes 1 on each of the two filled
  // stretches, while a density of exactly 0 stays 0.
  spawner->weaponDensity = 1e-6f;
  spawner->InstWall();
  EXPECT_EQ(spawner->_obsticalesList.size(), 1u);
  EXPECT_TRUE(spawner->_enjuredPlayers.empty());
  EXPECT_EQ(spawner->_weaponsCollected.size(), 2u);
}

TEST_F(SpawnerTest, ZeroLengthStretchGetsNothing) {
  spawner->densityObsticalesAmount = 0.5f;
  spawner->weaponDensity = 0.5f;
  // The only stretch that could be filled has no length and so no direction; dividing by its
  // length would give NaN positions. The wall still stands because it depends on the last stretch.
  SetRoute({Vec3(0, 0, 0), Vec3(0, 0, 30), Vec3(0, 0, 30), Vec3(0, 0, 60)});
  spawner->InstWall();
  EXPECT_EQ(spawner->_obsticalesList.size(), 1u);
  EXPECT_TRUE(spawner->_enjuredPlayers.empty());
  EXPECT_TRUE(spawner->_weaponsCollected.empty());
}

TEST_F(SpawnerTest, NextCallRemovesEveryLiveObjectOfThePreviousRoute) {
  spawner->densityObsticalesAmount = 0.05f;
  spawner->weaponDensity = 0.1f;
  StraightRoute(5, 30.0f);
  spawner->InstWall();
  // These copies outlive the spawner's own lists, and a Ref tests false once its object is
  // destroyed, so they show what became of each object.
  std::vector<eng::Ref<eng::SceneObject>> first;
  for (const auto* list : {&spawner->_obsticalesList, &spawner->_enjuredPlayers, &spawner->_weaponsCollected})
    first.insert(first.end(), list->begin(), list->end());
  ASSERT_EQ(first.size(), 1u + 4u + 4u + 6u);
  // In play: a weapon is picked up (gone), a recruit joins the crowd (moved elsewhere, still alive).
  eng::SceneObject& crowd = rt.CreateObject("Crowd");
  rt.Destroy(*spawner->_weaponsCollected[0]);
  spawner->_enjuredPlayers[0]->transform().SetParent(&crowd.transform());
  frames.Run(1);
  EXPECT_FALSE(first[first.size() - 6]);

  // The list now holds a dead reference and a recruit under another parent; clearing has to step
  // over the first and still remove the second.
  spawner->InstWall();
  frames.Run(1);  // the clearing is deferred to the end of the frame
  for (const auto& o : first) EXPECT_FALSE(o);
  EXPECT_EQ(crowd.transform().childCount(), 0);
  EXPECT_EQ(spawner->_obsticalesList.size(), 5u);
  EXPECT_EQ(spawner->_enjuredPlayers.size(), 4u);
  EXPECT_EQ(spawner->_weaponsCollected.size(), 6u);
  for (const auto& o : spawner->_weaponsCollected) EXPECT_TRUE(o);
}

TEST_F(SpawnerTest, EmptyTemplateArraysLeaveThoseObjectsOutAndTheRestAsItWouldBe) {
  spawner->densityObsticalesAmount = 0.05f;
  spawner->weaponDensity = 0.1f;
  StraightRoute(6, 30.0f);
  eng::Random::InitState(11);
  spawner->InstWall();
  std::vector<Vec3> recruitsWithObstacles;
  for (const auto& o : spawner->_enjuredPlayers) recruitsWithObstacles.push_back(o->transform().position());

  spawner->_obsticale.clear();
  spawner->_weapons.clear();
  eng::LogCapture log;
  eng::Random::InitState(11);
  spawner->InstWall();
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("_obsticale is empty"));
  EXPECT_TRUE(log.Contains("_weapons is empty"));
  EXPECT_EQ(spawner->_obsticalesList.size(), 1u);  // the wall
  EXPECT_TRUE(spawner->_weaponsCollected.empty());
  // Obstacle and recruit draws alternate, so the recruits keep their positions only if the draws
  // for the absent obstacles are still made.
  ASSERT_EQ(spawner->_enjuredPlayers.size(), recruitsWithObstacles.size());
  for (size_t i = 0; i < recruitsWithObstacles.size(); ++i)
    EXPECT_NEAR(eng::Distance(spawner->_enjuredPlayers[i]->transform().position(), recruitsWithObstacles[i]), 0.0f,
                1e-5f);
}

TEST_F(SpawnerTest, RouteTooShortOrMissingClearsAndReports) {
  spawner->densityObsticalesAmount = 0.05f;
  StraightRoute(5, 30.0f);
  spawner->InstWall();
  // Copied because the failed call empties the list at once, while the object itself goes only at
  // the end of the frame.
  const eng::Ref<eng::SceneObject> oldWall = spawner->_obsticalesList[0];
  StraightRoute(1, 30.0f);
  eng::LogCapture log;
  spawner->InstWall();
  EXPECT_TRUE(log.Contains("the route has 1 usable nodes"));
  EXPECT_TRUE(spawner->_obsticalesList.empty());
  EXPECT_TRUE(spawner->_enjuredPlayers.empty());
  frames.Run(1);
  EXPECT_FALSE(oldWall);

  // Without a wall template the rest is still placed: 4 nodes fill one stretch with 2 obstacles,
  // and index 0 is then an obstacle rather than the wall.
  spawner->_wall.Reset();
  StraightRoute(4, 30.0f);
  spawner->InstWall();
  EXPECT_TRUE(log.Contains("_wall is not set"));
  EXPECT_EQ(spawner->_obsticalesList.size(), 2u);  // obstacles only
}

}  // namespace
