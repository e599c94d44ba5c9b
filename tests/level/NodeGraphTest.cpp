// The road node graph: node creation and linking, unlinking on destroy, reset, the two checks, the lane
// geometry and the debug drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "GraphBuilders.h"
#include "platform/core/Log.h"
#include "platform/render/DebugDraw.h"
#include "support/FrameDriver.h"

using namespace level_test;
using eng::Vec3;

namespace {

class NodeGraphTest : public ::testing::Test {
 protected:
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  NodeSerialisableObject& graph = MakeGraph(rt);
};

void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(NodeGraphTest, CreatNodeMakesAChainLinkedBothWays) {
  Node* a = graph.CreatNode(Vec3(0, 0, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Links.empty());
  Node* b = graph.CreatNode(Vec3(10, 0, 0));
  Node* c = graph.CreatNode(Vec3(10, 0, 10));
  ASSERT_TRUE(b && c);
  EXPECT_EQ(Names(graph.listNode), (std::vector<std::string>{"node0", "node1", "node2"}));
  EXPECT_EQ(graph.selectNode.Get(), c);
  EXPECT_EQ(a->Links, (std::vector<eng::Ref<Node>>{b}));
  EXPECT_EQ(b->Links, (std::vector<eng::Ref<Node>>{a, c}));
  EXPECT_EQ(c->Links, (std::vector<eng::Ref<Node>>{b}));
  ExpectVec(c->position(), Vec3(10, 0, 10));
  EXPECT_EQ(c->LineCount, 1);
  EXPECT_EQ(c->transform().parent(), &graph.transform());
  // Branching off an earlier node.
  graph.selectNode = eng::Ref<Node>(a);
  Node* d = graph.CreatNode(Vec3(-10, 0, 0));
  EXPECT_EQ(a->Links, (std::vector<eng::Ref<Node>>{b, d}));
}

TEST_F(NodeGraphTest, CreatNodeWithoutAUsableTemplateReportsAndCreatesNothing) {
  eng::LogCapture log;
  graph.nodePrefab.Reset();
  EXPECT_EQ(graph.CreatNode(Vec3(0)), nullptr);
  eng::SceneObject& bare = rt.CreateDormantObject("Bare");
  graph.nodePrefab = bare.ref();
  EXPECT_EQ(graph.CreatNode(Vec3(0)), nullptr);
  EXPECT_TRUE(graph.listNode.empty());
  EXPECT_EQ(graph.transform().childCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("nodePrefab is not set"));
  EXPECT_TRUE(log.Contains("'Bare' has no Game.Traffic.Node"));
}

TEST_F(NodeGraphTest, NamesCountTheListBeforeInsertionSoADeletionCanRepeatAName) {
  std::vector<Node*> made;
  for (int i = 0; i < 5; ++i) made.push_back(graph.CreatNode(Vec3(i * 10.0f, 0, 0)));
  rt.DestroyImmediate(made[2]->gameObject());
  Node* again = graph.CreatNode(Vec3(60, 0, 0));
  EXPECT_EQ(again->gameObject().name, "node4");
  EXPECT_EQ(Names(graph.listNode), (std::vector<std::string>{"node0", "node1", "node3", "node4", "node4"}));
}

TEST_F(NodeGraphTest, AddAndRemoveConnection) {
  Node& a = Isolated(graph, Vec3(0));
  Node& b = Isolated(graph, Vec3(1, 0, 0));
  a.AddConnection(a);
  EXPECT_TRUE(a.Links.empty());
  a.AddConnection(b);
  a.AddConnection(b);
  EXPECT_EQ(a.Links.size(), 1u);
  EXPECT_TRUE(b.Links.empty());  // one-way
  // A list with a repeat (as data can hold) loses only its first occurrence.
  a.Links = {b, eng::Ref<Node>(&a), b};
  a.RemoveConnection(b);
  EXPECT_EQ(a.Links, (std::vector<eng::Ref<Node>>{eng::Ref<Node>(&a), b}));
  Node& c = Isolated(graph, Vec3(2, 0, 0));
  a.RemoveConnection(c);
  EXPECT_EQ(a.Links.size(), 2u);
}

TEST_F(NodeGraphTest, DestroyedNodeUnlinksOnlyTheNeighboursItLists) {
  Node& n = Isolated(graph, Vec3(0));
  Node& a = Isolated(graph, Vec3(10, 0, 0));
  Node& c = Isolated(graph, Vec3(0, 0, 10));
  Link(n, a);
  c.AddConnection(n);  // one-way C -> N
  eng::Ref<Node> gone(&n);
  std::vector<eng::Ref<Node>> ownLinks;
  // Deferred destroy, as game code does it: the node unlinks itself at the end of the frame.
  rt.Destroy(n.gameObject());
  frames.Run(1);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(a.Links.empty());
  ASSERT_EQ(c.Links.size(), 1u);  // survives, now referring to the removed node
  EXPECT_FALSE(c.Links[0]);
  EXPECT_EQ(c.Links[0].Raw(), gone.Raw());
  EXPECT_EQ(Names(graph.listNode), (std::vector<std::string>{"node1", "node2"}));
}

TEST_F(NodeGraphTest, RemoveNodeLeavesTheRemovedNodesOwnLinks) {
  Node& n = Isolated(graph, Vec3(0));
  Node& a = Isolated(graph, Vec3(10, 0, 0));
  Link(n, a);
  graph.RemoveNode(n);
  EXPECT_EQ(n.Links.size(), 1u);
  EXPECT_TRUE(a.Links.empty());
  EXPECT_EQ(graph.listNode.size(), 1u);
}

TEST_F(NodeGraphTest, NodeWithoutContainerLeavesNeighboursAlone) {
  eng::SceneObject& loose = rt.CreateObject("loose");
  Node& stray = loose.AddComponent<Node>();
  Node& a = Isolated(graph, Vec3(0));
  Link(stray, a);
  rt.DestroyImmediate(loose);
  EXPECT_EQ(a.Links.size(), 1u);
  EXPECT_EQ(graph.listNode.size(), 1u);
}

TEST_F(NodeGraphTest, ResetDestroysEveryNodeAtOnceAndSkipsDeadEntries) {
  std::vector<Node*> nodes = Grid(graph, 3, 2, 10.0f);
  std::vector<eng::Ref<Node>> refs(nodes.begin(), nodes.end());
  // An entry whose node is already gone (destroyed while the list was being kept by other means).
  graph.clearData = true;
  rt.DestroyImmediate(nodes[4]->gameObject());
  graph.clearData = false;
  ASSERT_EQ(graph.listNode.size(), 6u);
  ASSERT_TRUE(graph.CallOperation("Reset"));
  for (const auto& r : refs) EXPECT_FALSE(r);
  EXPECT_TRUE(graph.listNode.empty());
  EXPECT_FALSE(graph.clearData);
  EXPECT_EQ(graph.transform().childCount(), 0);
  // Immediate, not at the end of the frame.
  EXPECT_EQ(rt.FindObjectsOfType<Node>().size(), 0u);
}

struct CheckCase {
  const char* name;
  std::vector<int> links;  // indices into the nodes [A, B], node A's list
  int correctLines;
  int copieLines;
};

class NodeGraphCheckTest : public NodeGraphTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(NodeGraphCheckTest, ChecksLogOneLinePerFaultAndChangeNothing) {
  const CheckCase& c = GetParam();
  Node& a = Isolated(graph, Vec3(0));
  Node& b = Isolated(graph, Vec3(10, 0, 0));
  Node* byIndex[] = {&a, &b};
  for (int i : c.links) a.Links.emplace_back(byIndex[i]);
  const auto before = a.Links;
  eng::LogCapture log;
  ASSERT_TRUE(graph.CallOperation("Check If Node Correct"));
  EXPECT_EQ(log.Count("nodeLink !!node0"), c.correctLines);
  EXPECT_EQ(log.Lines().size(), static_cast<size_t>(c.correctLines));
  log.Clear();
  ASSERT_TRUE(graph.CallOperation("Check If Node Copie"));
  EXPECT_EQ(log.Count("node Link Copienode0"), c.copieLines);
  EXPECT_EQ(log.Lines().size(), static_cast<size_t>(c.copieLines));
  EXPECT_EQ(a.Links, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeGraphCheckTest,
                         ::testing::Values(CheckCase{"Clean", {1}, 0, 0}, CheckCase{"SelfLink", {1, 0}, 1, 0},
                                           CheckCase{"SelfLinkTwice", {0, 0}, 2, 1}, CheckCase{"Twice", {1, 1}, 0, 1},
                                           CheckCase{"ThreeTimes", {1, 1, 1}, 0, 2},
                                           CheckCase{"Interleaved", {1, 0, 1, 0, 1}, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Lane geometry -----------------------------------------------------------------------------------------

TEST_F(NodeGraphTest, StraightLinkLanesRunParallelOnTheRightOfTravel) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(0, 0, 20));
  Link(a, b);
  graph.RoadLineSize = 2.0f;
  for (int line = 1; line <= 3; ++line) {
    Vec3 s, e;
    graph.CalcTargetPoint(a, b, line, s, e);
    // d = +z, side (d.z, 0, -d.x) = +x; spacer 1 then lanes of width 2, each line mid-lane.
    const float offset = 1.0f + (line - 0.5f) * 2.0f;
    ExpectVec(s, Vec3(offset, 0.5f, 0));
    ExpectVec(e, Vec3(offset, 0.5f, 20));
    graph.CalcTargetPoint(b, a, line, s, e);  // the reverse direction gets its own side
    ExpectVec(s, Vec3(-offset, 0.5f, 20));
    ExpectVec(e, Vec3(-offset, 0.5f, 0));
  }
}

TEST_F(NodeGraphTest, BendPushesLaneEndsOutAlongTheBisector) {
  // a -> b heading +x, then b turns to +z towards c: a right-angle bend at b.
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(10, 0, 0));
  Node& c = Isolated(graph, Vec3(10, 0, 10));
  Link(a, b);
  Link(b, c);
  Vec3 s, e;
  graph.CalcTargetPoint(a, b, 1, s, e);
  // At b: a_vec = normalize(b - a) = +x, other = c, b_vec = +z; N = cross(normalize(+x + z), up), f = sqrt(2).
  const float h = std::sqrt(0.5f);
  const Vec3 n(-h, 0, h);
  const float f = std::sqrt(2.0f);
  ExpectVec(e, Vec3(10, 0, 0) - (n + n * 1.0f * 0.5f * f) + Vec3(0, 0.5f, 0));
  // The start at a (one link) is a plain side offset: side of +x travel is (0, 0, -1).
  ExpectVec(s, Vec3(0, 0.5f, -1.5f));
}

TEST_F(NodeGraphTest, CrossroadSetsBackOnlyTheLaneEndsAtItsOwnEnd) {
  // A four-link hub with one spoke that has a single link.
  Node& hub = Isolated(graph, Vec3(0, 0, 0));
  Node& east = Isolated(graph, Vec3(20, 0, 0));
  Node& west = Isolated(graph, Vec3(-20, 0, 0));
  Node& north = Isolated(graph, Vec3(0, 0, 20));
  Node& south = Isolated(graph, Vec3(0, 0, -20));
  for (Node* n : {&east, &west, &north, &south}) Link(hub, *n);
  hub.LineCount = 3;
  graph.RoadLineSize = 1.5f;
  Vec3 s, e;
  graph.CalcTargetPoint(east, hub, 1, s, e);
  // d = -x; side (d.z, 0, -d.x) = (0, 0, 1); lane offset 1 + 0.5 * 1.5 = 1.75.
  ExpectVec(s, Vec3(20, 0.5f, 1.75f));  // no set-back at the one-link end
  // Pulled back along the link by 2 * 1.5 * 3 = 9 at the hub.
  ExpectVec(e, Vec3(9, 0.5f, 1.75f));
}

TEST_F(NodeGraphTest, ZeroLaneWidthPutsEveryLaneOnTheSpacer) {
  Node& hub = Isolated(graph, Vec3(0, 0, 0));
  std::vector<Node*> spokes;
  for (Vec3 p : {Vec3(10, 0, 0), Vec3(-10, 0, 0), Vec3(0, 0, 10)}) {
    spokes.push_back(&Isolated(graph, p));
    Link(hub, *spokes.back());
  }
  graph.RoadLineSize = 0.0f;
  for (int line = 1; line <= 4; ++line) {
    Vec3 s, e;
    graph.CalcTargetPoint(*spokes[0], hub, line, s, e);
    ExpectVec(s, Vec3(10, 0.5f, 1));
    ExpectVec(e, Vec3(0, 0.5f, 1));  // three links, but no set-back at zero width
  }
}

TEST_F(NodeGraphTest, TwoEntriesForTheSameNeighbourGiveNoSideAndFactorTwo) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(10, 0, 0));
  a.Links = {b, b};
  b.Links = {a};
  graph.RoadLineSize = 3.0f;
  Vec3 s, e;
  graph.CalcTargetPoint(b, a, 1, s, e);
  // At a the side direction is zero, so the lane end sits on the node itself.
  ExpectVec(e, Vec3(0, 0.5f, 0));
}

// --- Debug drawing ------------------------------------------------------------------------------------------

TEST_F(NodeGraphTest, DebugDrawingShowsLinksTwiceAndLanesPerStartingNode) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(10, 0, 0));
  Link(a, b);
  a.LineCount = 2;
  eng::DebugDraw draw;
  eng::CollectDebugDraw(rt, draw);
  // Links: 2 entries -> 2 lines + 4 spheres; lanes: a->b 2 lines, b->a 1 line, each with 2 spheres.
  EXPECT_EQ(draw.lines().size(), 2u + 3u);
  int blue15 = 0, blue04 = 0, transparent = 0;
  for (const auto& s : draw.spheres()) {
    if (s.color == eng::Color{0, 0, 1, 1} && s.radius == 1.5f) ++blue15;
    if (s.color == eng::Color{0, 0, 1, 1} && s.radius == 0.4f) ++blue04;
    if (s.color.a == 0.0f && s.radius == 1.5f) ++transparent;
  }
  EXPECT_EQ(blue15, 4);
  EXPECT_EQ(blue04, 6);
  EXPECT_EQ(transparent, 2);  // one pick sphere per node
  for (const auto& l : draw.lines()) EXPECT_EQ(l.color, (eng::Color{0, 0, 1, 1}));

  // Selecting a node adds its green sphere; switching both parts off leaves only the nodes' own spheres.
  graph.DebugShowLines = false;
  graph.DebugNode = false;
  draw.Clear();
  eng::CollectDebugDraw(rt, draw, &b.gameObject());
  EXPECT_TRUE(draw.lines().empty());
  ASSERT_EQ(draw.spheres().size(), 3u);
  int green = 0;
  for (const auto& s : draw.spheres())
    if (s.color == eng::Color{0, 1, 0, 1}) {
      ++green;
      ExpectVec(s.centre, b.position());
    }
  EXPECT_EQ(green, 1);
}

TEST_F(NodeGraphTest, DebugSegmentsDropPickingSpheres) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(10, 0, 0));
  Link(a, b);
  graph.DebugNode = false;
  eng::DebugDraw draw;
  eng::CollectDebugDraw(rt, draw);
  std::vector<eng::DebugDraw::Line> segments;
  draw.AppendSegments(segments, 8);
  // 2 link lines + 4 visible spheres of 3 circles of 8 steps; the 2 transparent spheres are dropped.
  EXPECT_EQ(segments.size(), 2u + 4u * 3u * 8u);
}

}  // namespace
