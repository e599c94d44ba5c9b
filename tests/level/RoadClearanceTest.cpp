// Where the road lies for things placed beside it: links are strips of the road's half width, nodes hold
// their square junction pieces whole (corners included), and a diagonal link is measured across its own
// direction, not along the world's axes.
#include <gtest/gtest.h>

#include "level/GraphBuilders.h"
#include "level/RoadClearance.h"

using eng::Vec3;
using namespace level_test;

namespace {

TEST(RoadClearance, MeasuresFromTheRoadsEdgeAroundLinksJunctionsAndDiagonals) {
  eng::Runtime rt;
  NodeSerialisableObject& g = MakeGraph(rt);
  Node& a = Isolated(g, Vec3(0, 0, 0));
  Node& b = Isolated(g, Vec3(40, 0, 0));
  Node& c = Isolated(g, Vec3(40, 0, 40));  // a -> c runs diagonally
  Link(a, b);
  Link(a, c);
  RoadClearance road;
  road.AddGraph(g.listNode, 8.0f);

  struct Case {
    Vec3 at;
    float radius;
    bool clear;
    const char* what;
  } cases[] = {
      {{20, 0, -12}, 3.0f, true, "beside a straight link, with room"},
      {{20, 0, -12}, 4.5f, false, "beside a straight link, a footprint reaching onto it"},
      {{20, 0, -7}, 0.5f, false, "on the link's edge"},
      {{-7.5f, 0, -7.5f}, 0.1f, false, "in a junction's corner, off both links"},
      {{-9, 0, -9}, 1.0f, true, "past that corner (1.4 from it)"},
      {{20, 0, 20}, 3.0f, false, "on the diagonal link"},
      {{30, 0, 15}, 2.0f, true, "between the diagonal and the straight link (2.6 from the diagonal)"},
      {{30, 0, 15}, 3.0f, false, "the same with a footprint reaching the diagonal"},
      {{100, 0, 100}, 20.0f, true, "far from everything"},
  };
  for (const Case& k : cases) EXPECT_EQ(road.Clear(k.at, k.radius), k.clear) << k.what;
  EXPECT_NEAR(road.Distance(Vec3(20, 0, -12)), 4.0f, 1e-4f);
  EXPECT_LT(road.Distance(Vec3(20, 0, 0)), 0.0f);
}

TEST(RoadClearance, NoRoadIsClearEverywhere) {
  RoadClearance road;
  EXPECT_TRUE(road.Clear(Vec3(0, 0, 0), 10.0f));
  EXPECT_GT(road.Distance(Vec3(0, 0, 0)), 1e6f);
}

}  // namespace
