// The route through the nodes: the random walk and its retries, the rounded road path, the node times,
// and where along the route the crowd is.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RouteFixture.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "platform/data/SceneLoader.h"

using namespace level_test;
using eng::Vec3;

namespace {

void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The properties every finished route has.
void ExpectValidRoute(const NodesPath& np, const NodeSerialisableObject& graph, int nodesLoop) {
  const auto& route = np._randomNodes;
  ASSERT_GE(route.size(), 2u);
  EXPECT_LE(route.size(), static_cast<size_t>(std::max(2, nodesLoop)));
  std::set<const Node*> seen;
  for (size_t i = 0; i < route.size(); ++i) {
    ASSERT_TRUE(route[i]);
    EXPECT_TRUE(seen.insert(route[i].Get()).second) << "node " << route[i]->gameObject().name << " twice";
    if (i > 0) {
      EXPECT_TRUE(route[i - 1]->IsLinkedTo(*route[i])) << "step " << i << " is not a link";
    }
  }
  EXPECT_NE(route[0].Get(), graph.listNode.back().Get());  // the last node never starts a route
  EXPECT_EQ(route[0].Get(), graph.listNode[static_cast<size_t>(np.startNode)].Get());
  ASSERT_EQ(np._timesNodes.size(), route.size());
  EXPECT_EQ(np._timesNodes.front(), 0.0f);
  EXPECT_EQ(np._timesNodes.back(), 1.0f);
  for (size_t i = 1; i < np._timesNodes.size(); ++i) EXPECT_LE(np._timesNodes[i - 1], np._timesNodes[i]);
}

class NodesPathTest : public RouteTest {
 protected:
  // The road anchor that ends the straight run through route node i in direction `dir`: the start or end
  // of the route, or the end of the nearest bend's arc (5 from that node).
  static Vec3 RunEnd(const std::vector<eng::Ref<Node>>& r, size_t i, int dir) {
    for (size_t j = i;; j += static_cast<size_t>(dir)) {
      if (j == 0 || j + 1 == r.size()) return r[j]->position();
      const Vec3 p = r[j]->position();
      const Vec3 in = eng::Normalize(r[j - 1]->position() - p), out = eng::Normalize(r[j + 1]->position() - p);
      if (eng::Dot(in, out) > -0.2f) return p + 5.0f * (dir < 0 ? out : in);
    }
  }
};

TEST_F(NodesPathTest, FiveNodeRouteOnALargeGridLogsEachStep) {
  Grid(graph, 8, 8, 30.0f);
  NodesPath& np = MakeGenerator(5, 4);
  eng::Random::InitState(3);
  eng::LogCapture log;
  np.ResetRoute();
  ExpectValidRoute(np, graph, 5);
  EXPECT_EQ(np._randomNodes.size(), 5u);
  const int attempts = log.Count("I Value 0");
  ASSERT_GE(attempts, 1);
  EXPECT_EQ(log.Count("Duplicates exist"), attempts - 1);
  EXPECT_EQ(log.Count("Nodes Value 2"), 3 * attempts);
  EXPECT_EQ(log.Count("Path is Done"), 0);
  // The successful attempt's lines, in order.
  std::vector<std::string> steps;
  for (const auto& l : log.Texts())
    if (l.rfind("I Value ", 0) == 0 || l.rfind("Nodes Value ", 0) == 0) steps.push_back(l);
  const std::vector<std::string> last(steps.end() - 6, steps.end());
  EXPECT_EQ(last, (std::vector<std::string>{"I Value 0", "Nodes Value 2", "I Value 1", "Nodes Value 2", "I Value 2",
                                            "Nodes Value 2"}));
}

struct TwoNodeCase {
  int nodesLoop;
  bool pathIsDone;
};
class NodesPathTwoNodeTest : public NodesPathTest, public ::testing::WithParamInterface<TwoNodeCase> {};

TEST_P(NodesPathTwoNodeTest, TwoLinkedNodesAlwaysGiveTheSameRoute) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(40, 0, 0));
  Link(a, b);
  NodesPath& np = MakeGenerator(GetParam().nodesLoop, 3);
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    eng::Random::InitState(seed);
    eng::LogCapture log;
    np.ResetRoute();
    EXPECT_EQ(Names(np._randomNodes), (std::vector<std::string>{"node0", "node1"}));
    EXPECT_EQ(np.startNode, 0);
    EXPECT_EQ(log.Count("Path is Done"), GetParam().pathIsDone ? 1 : 0);
    ASSERT_TRUE(np.points.has_value());
    EXPECT_EQ(np.points->size(), 2u);
    ExpectVec((*np.points)[0], a.position());
    ExpectVec((*np.points)[1], b.position());
    EXPECT_EQ(np._timesNodes, (std::vector<float>{0.0f, 1.0f}));
    const VertexPath* vp = RoadPath(np);
    ASSERT_NE(vp, nullptr);
    EXPECT_NEAR(vp->length, 40.0f, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, NodesPathTwoNodeTest,
                         ::testing::Values(TwoNodeCase{0, false}, TwoNodeCase{2, false}, TwoNodeCase{3, true},
                                           TwoNodeCase{8, true}));

TEST_F(NodesPathTest, SeededRoutesOnTheDefaultGridAreValidAndTheRoadMeetsStraightNodes) {
  Grid(graph, 8, 8, 30.0f);
  NodesPath& np = MakeGenerator(12, 4);
  int straightNodes = 0, bends = 0;
  float worst = 0.0f;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    eng::Random::InitState(seed);
    np.ResetRoute();
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectValidRoute(np, graph, 12);
    const VertexPath* vp = RoadPath(np);
    ASSERT_NE(vp, nullptr);
    const auto& r = np._randomNodes;
    ExpectVec(vp->GetPoint(0), r.front()->position(), 0.01f);
    ExpectVec(vp->GetPoint(vp->NumPoints() - 1), r.back()->position(), 0.01f);
    for (size_t i = 1; i + 1 < r.size(); ++i) {
      const Vec3 p = r[i]->position();
      const Vec3 in = eng::Normalize(r[i - 1]->position() - p), out = eng::Normalize(r[i + 1]->position() - p);
      if (eng::Dot(in, out) <= -0.2f) {
        ++straightNodes;
        // The straight run is one Bezier segment between the anchors around it. Its automatic controls lie
        // along the bisector of the directions to the neighbouring anchors, which at an arc's end is off the
        // run by a quarter of an arc step (22.5 / pointToAdd degrees), at 1 % of the run's length: the road can
        // stand off a node by up to 2 * 4/9 * 0.01 * sin(that) of the run's length, plus the sampling error.
        const float run = eng::Distance(RunEnd(r, i, -1), RunEnd(r, i, +1));
        const float bound = 2.0f * 4.0f / 9.0f * 0.01f * std::sin(22.5f / 4.0f * eng::kDeg2Rad) * run + 0.005f;
        EXPECT_LE(eng::Distance(vp->GetClosestPointOnPath(p), p), bound) << "straight through node " << i;
        worst = std::max(worst, eng::Distance(vp->GetClosestPointOnPath(p), p));
      } else {
        ++bends;
        // The road cuts the corner on the inside, at about 5 * sqrt(2) - 5 from a right-angle node.
        EXPECT_NEAR(eng::Distance(vp->GetClosestPointOnPath(p), p), 5.0f * std::sqrt(2.0f) - 5.0f, 0.1f);
      }
    }
  }
  EXPECT_GT(straightNodes, 50);
  EXPECT_GT(bends, 50);
  RecordProperty("worstStraightNodeOffset", testing::PrintToString(worst));
}

struct BendCase {
  int pointToAdd;
  size_t arcPoints;
};
class NodesPathBendTest : public NodesPathTest, public ::testing::WithParamInterface<BendCase> {};

TEST_P(NodesPathBendTest, RightAngleTurnAddsAQuarterCircleOfRadiusFive) {
  // An L: both ends have one link, so every route is the L in one direction or the other.
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& c = Isolated(graph, Vec3(30, 0, 30));
  Node& b = Isolated(graph, Vec3(30, 0, 0));
  Link(a, b);
  Link(b, c);
  NodesPath& np = MakeGenerator(3, GetParam().pointToAdd);
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    eng::Random::InitState(seed);
    np.ResetRoute();
    ASSERT_EQ(np._randomNodes.size(), 3u);
    ASSERT_EQ(np._randomNodes[1].Get(), &b);
    const std::vector<Vec3>& pts = *np.points;
    ASSERT_EQ(pts.size(), 2 + GetParam().arcPoints);
    const Vec3 prev = np._randomNodes[0]->position(), next = np._randomNodes[2]->position();
    const Vec3 in = eng::Normalize(prev - b.position()), out = eng::Normalize(next - b.position());
    const Vec3 centre = b.position() + 5.0f * in + 5.0f * out;
    for (size_t k = 1; k + 1 < pts.size(); ++k) EXPECT_NEAR(eng::Distance(pts[k], centre), 5.0f, 1e-4f) << k;
    if (GetParam().pointToAdd >= 1) {
      ExpectVec(pts[1], b.position() + 5.0f * in);
      ExpectVec(pts[pts.size() - 2], b.position() + 5.0f * out);
      // Evenly spaced along the arc.
      const float step = eng::Distance(pts[1], pts[2]);
      for (size_t k = 2; k + 1 < pts.size(); ++k) EXPECT_NEAR(eng::Distance(pts[k - 1], pts[k]), step, 1e-3f);
    }
    if (GetParam().pointToAdd % 2 == 0) {
      // An even step count (and the single point for 0) puts a point on the middle of the arc.
      const Vec3 middle = pts[1 + GetParam().arcPoints / 2];
      EXPECT_NEAR(eng::Distance(middle, b.position()), 5.0f * std::sqrt(2.0f) - 5.0f, 1e-4f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, NodesPathBendTest,
                         ::testing::Values(BendCase{0, 1}, BendCase{1, 2}, BendCase{2, 3}, BendCase{4, 5},
                                           BendCase{9, 10}));

TEST_F(NodesPathTest, TurnsUpToAbout78DegreesAddNoPoint) {
  struct Case {
    float turnDegrees;
    size_t points;
  };
  for (const Case& c : {Case{0, 2}, Case{75, 2}, Case{78, 2}, Case{79, 5}, Case{90, 5}, Case{150, 5}}) {
    graph.Reset();
    const float t = c.turnDegrees * eng::kDeg2Rad;
    Node& a = Isolated(graph, Vec3(-30, 0, 0));
    Node& e = Isolated(graph, Vec3(30 * std::cos(t), 0, 30 * std::sin(t)));
    Node& m = Isolated(graph, Vec3(0, 0, 0));
    Link(a, m);
    Link(m, e);
    NodesPath& np = MakeGenerator(3, 2);
    eng::Random::InitState(1);
    np.ResetRoute();
    ASSERT_EQ(np._randomNodes.size(), 3u) << c.turnDegrees;
    EXPECT_EQ(np.points->size(), c.points) << c.turnDegrees;
  }
}

TEST_F(NodesPathTest, NodeTimesNeverDecreaseWhenTheRoadPassesAnEarlierPlaceAgain) {
  // A chain that hooks back: its fifth node lies beside the first stretch.
  const Vec3 at[] = {Vec3(0, 0, 0),   Vec3(60, 0, 0),    Vec3(60, 0, 40),
                     Vec3(20, 0, 40), Vec3(20, 0, 0.5f), Vec3(-30, 0, 0.5f)};
  std::vector<Node*> chain;
  for (const Vec3& p : at) {
    chain.push_back(&Isolated(graph, p));
    if (chain.size() > 1) Link(*chain[chain.size() - 2], *chain.back());
  }
  NodesPath& np = MakeGenerator(6, 4);
  bool full = false;
  for (uint64_t seed = 1; seed <= 200 && !full; ++seed) {
    eng::Random::InitState(seed);
    np.ResetRoute();
    full = np._randomNodes.size() == 6;
  }
  ASSERT_TRUE(full) << "no seed started the route at the chain's end";
  ExpectValidRoute(np, graph, 6);
  const VertexPath* vp = RoadPath(np);
  int raised = 0;
  for (size_t i = 1; i + 1 < 6; ++i) {
    const float raw = vp->GetClosestTimeOnPath(np._randomNodes[i]->position());
    if (raw < np._timesNodes[i]) {
      ++raised;
      EXPECT_EQ(np._timesNodes[i], np._timesNodes[i - 1]);
    } else {
      EXPECT_EQ(np._timesNodes[i], raw);
    }
  }
  EXPECT_GE(raised, 1);
}

// --- Where the crowd is ---------------------------------------------------------------------------------

// A follower whose progress the test sets.
class ScriptedFollower : public PathFollower {
 public:
  void SetTimer(float t) { _timer = t; }
};

class NodesPathPlayerTest : public NodesPathTest {
 protected:
  NodesPathPlayerTest() {
    rt.isPlaying = false;  // a bare crowd: no starting grid, only the follower it reports through
    eng::SceneObject& crowd = rt.CreateObject("Crowd");
    Crawd& crawd = crowd.AddComponent<Crawd>();
    follower = &crowd.AddComponent<ScriptedFollower>();
    crawd.follower = eng::Ref<PathFollower>(follower);
    rt.isPlaying = true;
    Crawd::instance = &crawd;
  }
  ~NodesPathPlayerTest() override { Crawd::instance = nullptr; }
  ScriptedFollower* follower = nullptr;
};

TEST_F(NodesPathPlayerTest, IndexCountsOnlyNodesStrictlyPassed) {
  std::vector<Node*> chain = Grid(graph, 5, 1, 20.0f);
  NodesPath& np = MakeGenerator(5, 2);
  for (Node* n : chain) np._randomNodes.emplace_back(n);
  np._timesNodes = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  struct Case {
    float t;
    int index;
  };
  for (const Case& c : {Case{-0.1f, 0}, Case{0.0f, 0}, Case{0.1f, 0}, Case{0.25f, 0}, Case{0.2501f, 1}, Case{0.75f, 2},
                        Case{0.9f, 3}, Case{1.0f, 3}, Case{1.2f, 4}}) {
    follower->SetTimer(c.t);
    EXPECT_EQ(np.GetIndexNodePlayer(), c.index) << c.t;
    EXPECT_EQ(np.GetNodeTimeOfPlayer(), np._timesNodes[static_cast<size_t>(c.index)]) << c.t;
    EXPECT_EQ(np.GetNodeOfPlayer(), chain[static_cast<size_t>(c.index)]) << c.t;
  }
}

TEST_F(NodesPathPlayerTest, NeighbourBesideTheCrowdIsNeverTheNextRouteNode) {
  std::vector<Node*> g = Grid(graph, 3, 3, 20.0f);
  NodesPath& np = MakeGenerator(5, 2);
  // Route 3 -> 4 -> 5 across the middle row; the crowd has passed node 4.
  for (int i : {3, 4, 5}) np._randomNodes.emplace_back(g[static_cast<size_t>(i)]);
  np._timesNodes = {0.0f, 0.5f, 1.0f};
  follower->SetTimer(0.6f);
  std::set<Node*> results;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    eng::Random::InitState(seed);
    Node* n = np.GetRandomNodeNextPlayer();
    ASSERT_NE(n, nullptr);
    results.insert(n);
  }
  // The node before on the route can come back; the node ahead never does.
  EXPECT_EQ(results, (std::set<Node*>{g[1], g[3], g[7]}));

  // At the last route node there is nothing ahead: the first draw is the answer.
  follower->SetTimer(1.5f);
  eng::Random::InitState(9);
  const int r = eng::Random::Range(0, static_cast<int>(g[5]->Links.size()));
  eng::Random::InitState(9);
  EXPECT_EQ(np.GetRandomNodeNextPlayer(), g[5]->Links[static_cast<size_t>(r)].Get());

  // A route node whose only link is the next route node: none.
  Node& tip = Isolated(graph, Vec3(-20, 0, 20));
  Link(tip, *g[3]);
  np._randomNodes = {eng::Ref<Node>(&tip), eng::Ref<Node>(g[3])};
  np._timesNodes = {0.0f, 1.0f};
  follower->SetTimer(0.5f);
  EXPECT_EQ(np.GetRandomNodeNextPlayer(), nullptr);
}

TEST_F(NodesPathTest, WithoutACrowdOrARouteTheAnswersAreTheStart) {
  NodesPath& np = MakeGenerator(5, 2);
  Crawd::instance = nullptr;
  EXPECT_EQ(np.GetIndexNodePlayer(), 0);
  EXPECT_EQ(np.GetNodeOfPlayer(), nullptr);
  EXPECT_EQ(np.GetNodeTimeOfPlayer(), 0.0f);
  EXPECT_EQ(np.GetRandomNodeNextPlayer(), nullptr);
}

// --- Life cycle -------------------------------------------------------------------------------------------

TEST_F(NodesPathTest, BuildsBeforeTheFirstFrameAndAgainOnEveryGameReset) {
  Grid(graph, 6, 6, 30.0f);
  eng::SceneObject& road = rt.CreateObject("Road");
  road.AddComponent<PathReload>();
  NodesPath& np = road.AddComponent<NodesPath>();
  np.nodeSerialisable = eng::Ref<NodeSerialisableObject>(&graph);
  np.nodesLoop = 10;
  np.pointToAdd = 3;
  EXPECT_EQ(NodesPath::instance, &np);
  EXPECT_TRUE(np._randomNodes.empty());
  eng::Random::InitState(21);
  frames.Run(1);
  ExpectValidRoute(np, graph, 10);
  const VertexPath* first = RoadPath(np);
  ASSERT_NE(first, nullptr);
  std::vector<std::string> routes{testing::PrintToString(Names(np._randomNodes))};
  for (int i = 0; i < 5; ++i) {
    GameManager::OnGameReset.Invoke();
    ExpectValidRoute(np, graph, 10);
    routes.push_back(testing::PrintToString(Names(np._randomNodes)));
  }
  EXPECT_NE(RoadPath(np), first);  // a new road path object every build
  EXPECT_GT(std::set<std::string>(routes.begin(), routes.end()).size(), 1u);
}

TEST_F(NodesPathTest, SameSeedSameRoadDifferentSeedDifferentRoad) {
  Grid(graph, 8, 8, 30.0f);
  NodesPath& np = MakeGenerator(12, 4);
  auto run = [&](uint64_t seed) {
    eng::Random::InitState(seed);
    np.ResetRoute();
    return std::make_pair(Names(np._randomNodes), *np.points);
  };
  const auto a = run(5), b = run(5), c = run(6);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_NE(a.first, c.first);
}

TEST_F(NodesPathTest, DirectCallStartsAFreshRoute) {
  Grid(graph, 5, 5, 30.0f);
  NodesPath& np = MakeGenerator(6, 2);
  eng::Random::InitState(2);
  np.ResetRoute();
  np.CreateNods();  // without the start-up's clearing
  ExpectValidRoute(np, graph, 6);
}

// --- The implementer's cases ------------------------------------------------------------------------------

TEST_F(NodesPathTest, GraphWithoutARepeatFreeRouteStopsRetryingAndUsesTheBestRoute) {
  // A triangle: after three nodes every way leads back, so every attempt of five nodes repeats.
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(30, 0, 0));
  Node& c = Isolated(graph, Vec3(15, 0, 25));
  Link(a, b);
  Link(b, c);
  Link(c, a);
  NodesPath& np = MakeGenerator(5, 2);
  eng::Random::InitState(4);
  eng::LogCapture log;
  np.ResetRoute();
  EXPECT_EQ(log.Count("Duplicates exist"), NodesPath::kMaxRouteAttempts);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no route without repeated or missing nodes after 100 attempts"));
  ExpectValidRoute(np, graph, 5);
  EXPECT_EQ(np._randomNodes.size(), 3u);
  EXPECT_NE(RoadPath(np), nullptr);
}

TEST_F(NodesPathTest, StartNodeWithoutLinksIsDrawnAgain) {
  Isolated(graph, Vec3(-50, 0, 0));  // node0: no links, and it can be drawn as the start
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(30, 0, 0));
  Node& c = Isolated(graph, Vec3(60, 0, 0));
  Link(a, b);
  Link(b, c);
  NodesPath& np = MakeGenerator(3, 2);
  int warned = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    eng::Random::InitState(seed);
    eng::LogCapture log;
    np.ResetRoute();
    ExpectValidRoute(np, graph, 3);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_LE(log.Count(eng::LogLevel::Warning), 1);
    warned += log.Contains("start node 'node0' has no links") ? 1 : 0;
  }
  EXPECT_GT(warned, 0);
}

TEST_F(NodesPathTest, GraphsThatCannotGiveAnyRouteReportAndBuildNothing) {
  struct Case {
    int nodes;
    const char* message;
  };
  for (const Case& c :
       {Case{0, "the graph has 0 nodes"}, Case{1, "the graph has 1 nodes"}, Case{3, "random Nodes count < 2"}}) {
    graph.Reset();
    for (int i = 0; i < c.nodes; ++i) Isolated(graph, Vec3(i * 10.0f, 0, 0));
    NodesPath& np = MakeGenerator(4, 2);
    eng::LogCapture log;
    np.ResetRoute();
    EXPECT_TRUE(log.Contains(c.message)) << c.nodes;
    EXPECT_LT(np._randomNodes.size(), 2u);
    EXPECT_TRUE(np._timesNodes.empty());
    EXPECT_EQ(np.GetNodeTimeOfPlayer(), 0.0f);
  }
}

// --- A level from data -----------------------------------------------------------------------------------

TEST(NodesPathSceneTest, ALevelLoadedFromDataGetsARouteRoadAndTrackBeforeTheFirstFrame) {
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  eng::Random::InitState(8);
  eng::LoadResult r = eng::SceneLoader::LoadSceneFile(eng::test::SourcePath("tests/fixtures/level/level_scene.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  frames.Run(1);
  ASSERT_NE(NodesPath::instance, nullptr);
  NodesPath& np = *NodesPath::instance;
  auto* graph = rt.FindObjectOfType<NodeSerialisableObject>();
  ASSERT_NE(graph, nullptr);
  ExpectValidRoute(np, *graph, 8);
  ASSERT_NE(np.pathReload(), nullptr);
  ASSERT_NE(np.pathReload()->path(), nullptr);
  auto* spawner = rt.FindObjectOfType<Spawner>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_FALSE(spawner->_obsticalesList.empty());
  EXPECT_EQ(spawner->_obsticalesList[0]->name, "Wall");
  EXPECT_NEAR(eng::Distance(spawner->_obsticalesList[0]->transform().position(), np._randomNodes.back()->position()),
              0.0f, 1e-4f);
  // Every stretch but the first and the last is filled (30 long at 0.05: two of each).
  const size_t filled = np._randomNodes.size() > 3 ? np._randomNodes.size() - 3 : 0;
  EXPECT_EQ(spawner->_enjuredPlayers.size(), 2 * filled);
  EXPECT_EQ(spawner->_weaponsCollected.size(), 2 * filled);

  // A game reset replaces all of it in place.
  const auto oldWall = spawner->_obsticalesList[0];
  GameManager::OnGameReset.Invoke();
  frames.Run(1);
  EXPECT_FALSE(oldWall);
  ExpectValidRoute(np, *graph, 8);
  EXPECT_TRUE(spawner->_obsticalesList[0]);
}

}  // namespace
