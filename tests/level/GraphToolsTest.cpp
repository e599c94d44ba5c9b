// The designer's graph tools, run as the designer runs them: throng-make-graph writes a scene file that
// loads and checks clean; throng-check-graph names the faulty node and fails on broken or unloadable files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "level/NodeSerialisableObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

namespace fs = std::filesystem;

namespace {

// Runs the two graph tools as child processes through the shell and checks their exit status,
// their output and the files they write. Each test works in its own temporary directory, which
// holds both the captured output and the generated scenes. The make tests also load the result in
// this process, so the graph is checked by its nodes and links as well as by the tool's report.
// Across the tests, status 0 means success, 1 means faults were found in a graph, and 2 means the
// tool could not do its work.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, because nothing is streamed from it.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GraphToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test processes that run at the same time apart. The
    // directory is emptied first, in case an earlier process had the same id.
    dir = fs::temp_directory_path() / ("throng-level-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The arguments go into the shell command as they are, so callers put quotes around paths
  // themselves. Each call overwrites the same two capture files, which is why their text is copied
  // into the result before returning.
  RunResult Run(const std::string& tool, const std::string& args) {
    const std::string binary = std::string(THRONG_BINARY_DIR) + "/" + tool;
    // The run goes on after this failure; the shell then finds no program, so the status checks
    // fail too, but this message gives the cause.
    if (!fs::exists(binary)) ADD_FAILURE() << binary << " is not built (build the tools before the tests)";
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string cmd = "'" + binary + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    // std::system returns a wait status, not an exit code, so it has to be unpacked. An abnormal
    // end becomes -1, which matches none of the expected codes.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }
  static std::string Fixture(const std::string& name) { return eng::test::SourcePath("tests/fixtures/level/" + name); }

  fs::path dir;
};

TEST_F(GraphToolsTest, CheckNamesTheFaultyNodeAndFails) {
  const RunResult r = Run("throng-check-graph", "'" + Fixture("broken_graph.json") + "'");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // The line break is part of the match, so a longer name such as node10 cannot pass for node1.
  EXPECT_NE(r.out.find("nodeLink !!node1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("node Link Copienode1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 faults"), std::string::npos) << r.out;
}

TEST_F(GraphToolsTest, CheckPassesACleanGraph) {
  const RunResult r = Run("throng-check-graph", "--strict '" + Fixture("road_graph.json") + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Links are counted per direction: a chain of three nodes has two neighbour pairs, hence 4.
  EXPECT_NE(r.out.find("/Graph: 3 nodes, 4 links"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 faults, 0 warnings"), std::string::npos) << r.out;
}

TEST_F(GraphToolsTest, CheckFailsClearlyOnFilesItCannotLoad) {
  struct Case {
    std::string file;
    std::string expected;
  };
  // The text stops before the value of a key, so parsing must fail. The stream is a temporary that
  // closes at the end of the statement, so the file is complete before the tool opens it.
  std::ofstream(dir / "bad.json") << "{ \"objects\": [ { \"name\": ";
  // This one is valid JSON with a valid object list, so the failure can only come from the lack of
  // a graph.
  std::ofstream(dir / "empty_scene.json") << "{ \"objects\": [ { \"name\": \"Camera\" } ] }";
  for (const Case& c :
       {Case{(dir / "missing.json").string(), "cannot open"}, Case{(dir / "bad.json").string(), "not valid JSON"},
        Case{Fixture("dangling_link.json"), "/Graph/node7"},
        Case{(dir / "empty_scene.json").string(), "no NodeSerialisableObject"}}) {
    const RunResult r = Run("throng-check-graph", "'" + c.file + "'");
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.file << ": " << r.err;
    // The message must name the file as well as the reason, since a designer may check several at
    // once.
    EXPECT_NE(r.err.find(fs::path(c.file).filename().string()), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run("throng-check-graph", "").status, 2);
}

TEST_F(GraphToolsTest, MakeGridWritesAGraphThatLoadsAndChecksClean) {
  // The "level" directory does not exist yet, so the tool has to create it. It also writes the
  // node template there, next to the scene.
  const fs::path out = dir / "level" / "grid.json";
  RunResult r = Run("throng-make-graph", "--kind grid --size 8 --spacing 30 --out '" + out.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // An 8 x 8 grid has 2 * 8 * 7 = 112 neighbour pairs, and each is linked both ways, which gives
  // 224.
  EXPECT_NE(r.out.find("64 nodes, 224 links, 0 faults"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "level" / "node.json"));
  r = Run("throng-check-graph", "--strict '" + out.string() + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;

  eng::Runtime rt;
  eng::LoadResult loaded = eng::SceneLoader::LoadSceneFile(out.string());
  ASSERT_TRUE(loaded.ok) << loaded.Message();
  auto* graph = rt.FindObjectOfType<NodeSerialisableObject>();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->listNode.size(), 64u);
  EXPECT_EQ(graph->listNode[9]->gameObject().name, "node9");
  const eng::Vec3 p = graph->listNode[9]->position();  // row 1, column 1
  EXPECT_FLOAT_EQ(p.x, 30.0f);
  EXPECT_FLOAT_EQ(p.z, 30.0f);
  // A set makes the comparison independent of link order. In rows of 8, node 9 has 9 - 8 = 1 and 9
  // + 8 = 17 in the next rows, and 8 and 10 beside it.
  std::set<std::string> neighbours;
  for (const auto& l : graph->listNode[9]->Links) neighbours.insert(l->gameObject().name);
  EXPECT_EQ(neighbours, (std::set<std::string>{"node1", "node8", "node10", "node17"}));
}

TEST_F(GraphToolsTest, MakeStripWritesAConnectedWindingChain) {
  const fs::path out = dir / "strip.json";
  RunResult r = Run("throng-make-graph", "--kind strip --size 30 --spacing 25 --seed 7 --out '" + out.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  eng::Runtime rt;
  eng::LoadResult loaded = eng::SceneLoader::LoadSceneFile(out.string());
  ASSERT_TRUE(loaded.ok) << loaded.Message();
  auto* graph = rt.FindObjectOfType<NodeSerialisableObject>();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->listNode.size(), 30u);
  std::set<std::pair<int, int>> cells;
  int turns = 0;
  for (size_t i = 0; i < 30; ++i) {
    const auto& n = graph->listNode[i];
    const eng::Vec3 p = n->position();
    // Rounding to whole units removes float noise, so two nodes on the same spot would give the
    // same key and lower the final count.
    cells.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
    // The two ends of the chain have one link and every node between them has two, so there are no
    // branches and no closed loop.
    EXPECT_EQ(n->Links.size(), (i == 0 || i == 29) ? 1u : 2u) << i;
    if (i > 0) {
      EXPECT_TRUE(n->IsLinkedTo(*graph->listNode[i - 1]));
      EXPECT_NEAR(eng::Distance(p, graph->listNode[i - 1]->position()), 25.0f, 1e-3f);
    }
    if (i > 0 && i < 29) {
      const eng::Vec3 in = p - graph->listNode[i - 1]->position();
      const eng::Vec3 out = graph->listNode[i + 1]->position() - p;
      // Steps are 25 long, so going straight on gives a dot product of 625 and a right-angle turn
      // gives about 0. The limit of 1 leaves room for rounding.
      turns += eng::Dot(in, out) < 1.0f ? 1 : 0;
    }
  }
  EXPECT_EQ(cells.size(), 30u);  // never on itself
  EXPECT_GT(turns, 0);
}

TEST_F(GraphToolsTest, MakeKeepsExistingFilesAndRefusesBadOptions) {
  const fs::path out = dir / "keep.json";
  // The content is deliberately not a scene, so finding it unchanged shows that the refused run
  // did not touch the file.
  std::ofstream(out) << "designer's work";
  RunResult r = Run("throng-make-graph", "--kind grid --size 3 --spacing 10 --out '" + out.string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out), "designer's work");
  r = Run("throng-make-graph", "--kind grid --size 3 --spacing 10 --force --out '" + out.string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;

  const std::string target = " --out '" + (dir / "x.json").string() + "'";
  // In order: an unknown kind, a size too small, a negative spacing, a size that is not a number,
  // and no size. All share one target file, which must still be absent after each refusal.
  for (const std::string& args :
       {std::string("--kind hex --size 3 --spacing 10"), std::string("--kind grid --size 1 --spacing 10"),
        std::string("--kind grid --size 3 --spacing -2"), std::string("--kind grid --size x --spacing 10"),
        std::string("--kind grid --spacing 10")}) {
    r = Run("throng-make-graph", args + target);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_FALSE(r.err.empty()) << args;
    EXPECT_FALSE(fs::exists(dir / "x.json")) << args;
  }
}

}  // namespace
