// The road builder: junction pieces with hidden sides, straight pieces along each link built once from the
// lower-indexed end, editor validation, and building only in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GraphBuilders.h"
#include "game/GameManager.h"
#include "level/NodeGenerator.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/Validation.h"
#include "platform/scene/Transform.h"
#include "support/FrameDriver.h"

using namespace level_test;
using eng::Vec3;

namespace {

// Places a NodeGenerator on a graph object, runs a frame so that it builds, and then counts and
// measures the pieces found among the graph's children. Tests add their nodes and links before the
// first frame, because the build happens once, at start. Pieces are recognised by the name of
// their template, and the templates stay dormant outside the graph so that they are not counted.
// Two further fixtures reuse the idea, one for a table of link lengths and one for a scene file
// loaded in play and in tool mode.
class NodeGeneratorTest : public ::testing::Test {
 protected:
  NodeGeneratorTest() {
    junction = &rt.CreateDormantObject("Junction");
    // The sides are added in this order and HiddenSides reports them in child order, so expected
    // lists must keep Left, Right, Up, Down.
    for (const char* side : {"Left", "Right", "Up", "Down"})
      rt.CreateDormantObject(side).transform().SetParent(&junction->transform(), false);
    road = &rt.CreateDormantObject("Road");
    generator = &graph.gameObject().AddComponent<NodeGenerator>();
    generator->_roadGenerator = road->ref();
    generator->_roadNodeGenerator = junction->ref();
  }

  // The nodes are children of the graph as well, and the name filter leaves them out. Results come
  // in child order, which lets a test pair the junction at index i with the node at index i.
  std::vector<eng::SceneObject*> Pieces(const std::string& name) const {
    std::vector<eng::SceneObject*> out;
    for (eng::Transform* t : graph.transform().children())
      if (t->gameObject().name == name && !t->gameObject().isDestroyed()) out.push_back(&t->gameObject());
    return out;
  }
  // Distances of the straight pieces from `from`, sorted.
  std::vector<float> RoadDistancesFrom(const Vec3& from) const {
    // Sorting makes the result independent of build order. A distance says nothing about
    // direction, so tests that care about it check that separately.
    std::vector<float> d;
    for (eng::SceneObject* p : Pieces("Road")) d.push_back(eng::Distance(p->transform().position(), from));
    std::sort(d.begin(), d.end());
    return d;
  }
  std::vector<std::string> HiddenSides(const eng::SceneObject& piece) const {
    std::vector<std::string> hidden;
    for (eng::Transform* t : piece.transform().children())
      if (!t->gameObject().activeSelf()) hidden.push_back(t->gameObject().name);
    return hidden;
  }

  // The runtime must be declared first: the frame driver and the graph are initialised from it,
  // and members are destroyed in reverse order, so it also outlives them.
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  NodeSerialisableObject& graph = MakeGraph(rt);
  eng::SceneObject* junction = nullptr;
  eng::SceneObject* road = nullptr;
  NodeGenerator* generator = nullptr;
};

// A link length and the distances from node0 at which straight pieces are expected; an empty list
// means that none are built.
struct LengthCase {
  float length;
  std::vector<float> at;
};

class NodeGeneratorLengthTest : public NodeGeneratorTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(NodeGeneratorLengthTest, StraightPiecesStandAtWholeStepsFromTheLowerIndexedEnd) {
  const LengthCase& c = GetParam();
  // Listed higher-index first, so the build must start from node0 whatever the link order.
  Node& a = Isolated(graph, Vec3(5, 0, 5));
  Node& b = Isolated(graph, Vec3(5, 0, 5 + c.length));
  b.AddConnection(a);
  a.AddConnection(b);
  frames.Run(1);
  const std::vector<float> d = RoadDistancesFrom(a.position());
  ASSERT_EQ(d.size(), c.at.size());
  for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.at[i], 1e-3f);
  for (eng::SceneObject* p : Pieces("Road")) {
    // The product is 1 only if the piece faces +z, the direction from node0 to node1, although
    // node1 was linked first.
    EXPECT_NEAR(eng::Dot(p->transform().forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
    EXPECT_EQ(p->transform().parent(), &graph.transform());
  }
}

// The counts fit length / 10 rounded half to even, less one. 15 gives 1.5, rounded to 2, so one
// piece; 25 gives 2.5, also rounded to 2, so again one; 35 gives 3.5, rounded to 4, so three. 14
// rounds to 1 and leaves none, and so does a zero length.
INSTANTIATE_TEST_SUITE_P(Lengths, NodeGeneratorLengthTest,
                         ::testing::Values(LengthCase{50, {10, 20, 30, 40}}, LengthCase{14, {}}, LengthCase{15, {10}},
                                           LengthCase{25, {10}}, LengthCase{35, {10, 20, 30}}, LengthCase{0, {}}));

TEST_F(NodeGeneratorTest, JunctionsHideTheSidesFacingNeighbours) {
  // The grid takes indices 0 to 8, row by row, and the three nodes below become 9, 10 and 11. A
  // neighbour at larger x hides Right, at smaller x Left, at larger z Up and at smaller z Down.
  std::vector<Node*> g = Grid(graph, 3, 3, 20.0f);
  Node& lone = Isolated(graph, Vec3(100, 0, 100));
  Node& diagonal = Isolated(graph, Vec3(200, 0, 200));
  Node& above = Isolated(graph, Vec3(200, 10, 200));
  diagonal.AddConnection(lone);   // smaller x and smaller z: two sides
  diagonal.AddConnection(above);  // straight above: none
  (void)g;
  frames.Run(1);
  const auto junctions = Pieces("Junction");
  ASSERT_EQ(junctions.size(), 12u);
  auto sidesAt = [&](int index) { return HiddenSides(*junctions[static_cast<size_t>(index)]); };
  EXPECT_EQ(sidesAt(0), (std::vector<std::string>{"Right", "Up"}));                  // corner (0, 0)
  EXPECT_EQ(sidesAt(4), (std::vector<std::string>{"Left", "Right", "Up", "Down"}));  // centre
  EXPECT_EQ(sidesAt(8), (std::vector<std::string>{"Left", "Down"}));                 // corner (40, 40)
  // The link to this node is listed only by the diagonal one, so its own list is empty and all its
  // sides stay visible.
  EXPECT_EQ(sidesAt(9), (std::vector<std::string>{}));
  EXPECT_EQ(sidesAt(10), (std::vector<std::string>{"Left", "Down"}));
  for (size_t i = 0; i < junctions.size(); ++i) {
    Node* n = graph.listNode[i].Get();
    EXPECT_NEAR(eng::Distance(junctions[i]->transform().position(), n->position()), 0.0f, 1e-5f);
  }
  // 12 links of length 20 at step 10: one piece each, built once per two-way link.
  EXPECT_EQ(Pieces("Road").size(), 12u);
}

TEST_F(NodeGeneratorTest, OnlyLowerIndexedEntriesBuildAndRepeatsBuildTwice) {
  Node& n0 = Isolated(graph, Vec3(0, 0, 0));
  Node& n1 = Isolated(graph, Vec3(30, 0, 0));
  Node& n2 = Isolated(graph, Vec3(0, 0, 30));
  n2.AddConnection(n0);  // listed only by the higher-indexed end: no pieces, but n2's Down side hides
  // The list is assigned directly because AddConnection ignores a node that is already linked.
  n0.Links = {n1, n1};   // listed twice: its pieces twice, on top of each other
  eng::SceneObject& outside = rt.CreateObject("outside");
  Node& stranger = outside.AddComponent<Node>();
  stranger.transform().SetPosition(Vec3(-30, 0, 0));
  n1.AddConnection(stranger);  // not in listNode: hides a side only
  frames.Run(1);
  // A 30 long link has pieces at 10 and 20, and the double entry doubles both. Anything built for
  // n2 or the stranger would add further distances.
  EXPECT_EQ(RoadDistancesFrom(n0.position()), (std::vector<float>{10, 10, 20, 20}));
  const auto junctions = Pieces("Junction");
  ASSERT_EQ(junctions.size(), 3u);
  EXPECT_EQ(HiddenSides(*junctions[1]), (std::vector<std::string>{"Left"}));
  EXPECT_EQ(HiddenSides(*junctions[2]), (std::vector<std::string>{"Down"}));
}

TEST_F(NodeGeneratorTest, BuildsOncePerSceneStartAndNotOnGameReset) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(30, 0, 0));
  Link(a, b);
  frames.Run(2);
  GameManager::OnGameReset.Invoke();
  frames.Run(2);
  // One build of a 30 long link gives two pieces, so a rebuild on reset would show as four.
  EXPECT_EQ(Pieces("Road").size(), 2u);
  EXPECT_EQ(Pieces("Junction").size(), 2u);
}

TEST_F(NodeGeneratorTest, ValidationClampsReadSizeAndMakesTheRoadsRootOnce) {
  generator->readSize = 0.25f;
  eng::Validation v;
  generator->OnValidate(v);
  // A step below 1 is corrected without an error, so validation still passes.
  EXPECT_TRUE(v.ok());
  EXPECT_EQ(generator->readSize, 1.0f);
  EXPECT_EQ(generator->serialisable.Get(), &graph);
  ASSERT_TRUE(generator->_rootRoads);
  EXPECT_EQ(generator->_rootRoads->gameObject().name, "Roads");
  EXPECT_EQ(generator->_rootRoads->parent(), &graph.transform());
  // The second call must find the root made by the first; otherwise the child count would grow
  // with each validation.
  const int children = graph.transform().childCount();
  generator->OnValidate(v);
  EXPECT_EQ(graph.transform().childCount(), children);
  // Without the container or the templates the data is refused.
  // (Outside play, so that no Awake adds the container.)
  rt.isPlaying = false;
  eng::SceneObject& other = rt.CreateObject("other");
  auto& lonely = other.AddComponent<NodeGenerator>();
  eng::Validation w;
  lonely.OnValidate(w);
  rt.isPlaying = true;
  // One error for the absent container and one for each of the two unset templates.
  EXPECT_EQ(w.errors.size(), 3u);
}

TEST_F(NodeGeneratorTest, AddingAGeneratorInCodeBringsTheContainer) {
  eng::SceneObject& o = rt.CreateObject("fresh");
  auto& g = o.AddComponent<NodeGenerator>();
  // Both the component and the reference to it must be ready as soon as AddComponent returns, with
  // no frame run in between.
  EXPECT_NE(o.GetComponent<NodeSerialisableObject>(), nullptr);
  EXPECT_EQ(g.serialisable.Get(), o.GetComponent<NodeSerialisableObject>());
}

TEST_F(NodeGeneratorTest, MissingTemplateIsReportedAndNothingBuilt) {
  Node& a = Isolated(graph, Vec3(0, 0, 0));
  Node& b = Isolated(graph, Vec3(30, 0, 0));
  Link(a, b);
  generator->_roadGenerator.Reset();
  eng::LogCapture log;
  frames.Run(1);
  EXPECT_TRUE(log.Contains("_roadGenerator is not set"));
  // The junction template is still set here, so an empty list shows that templates are checked
  // before any piece is placed, and no half-built road remains.
  EXPECT_TRUE(Pieces("Junction").empty());
}

// The scene file: a three-node strip with the road templates.
class NodeGeneratorSceneTest : public ::testing::Test {
 protected:
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  const std::string path = eng::test::SourcePath("tests/fixtures/level/road_graph.json");

  // Counts direct children only, so the sides inside a junction and anything under "Roads" are
  // left out.
  static int Count(const eng::SceneObject& root, const std::string& name) {
    int n = 0;
    for (eng::Transform* t : root.transform().children()) n += t->gameObject().name == name ? 1 : 0;
    return n;
  }
};

TEST_F(NodeGeneratorSceneTest, PlayBuildsTheRoad) {
  eng::LoadResult r = eng::SceneLoader::LoadSceneFile(path);
  ASSERT_TRUE(r.ok) << r.Message();
  frames.Run(1);
  eng::SceneObject* root = rt.Find("/Graph");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Count(*root, "Junction"), 3);
  EXPECT_EQ(Count(*root, "Road"), 2 + 3);  // 30 and 40 long, step 10
  EXPECT_EQ(Count(*root, "Roads"), 1);     // made by validation, left empty
}

TEST_F(NodeGeneratorSceneTest, ToolsLoadWithoutBuilding) {
  // Play is switched off before loading, so the whole load already runs in tool mode.
  rt.isPlaying = false;
  eng::LoadResult r = eng::SceneLoader::LoadSceneFileDormant(path);
  ASSERT_TRUE(r.ok) << r.Message();
  ASSERT_EQ(r.roots.size(), 1u);
  auto* generator = r.roots[0]->GetComponent<NodeGenerator>();
  ASSERT_NE(generator, nullptr);
  generator->Start();  // even if a tool called it, nothing is built outside play
  EXPECT_EQ(Count(*r.roots[0], "Junction"), 0);
  EXPECT_EQ(Count(*r.roots[0], "Road"), 0);
  EXPECT_EQ(generator->readSize, 10.0f);
  // Validation also runs during a load outside play, so the root exists although no pieces were
  // built.
  EXPECT_TRUE(generator->_rootRoads);
}

}  // namespace
