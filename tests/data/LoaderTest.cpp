// Scenes and templates from designer data: what loads, and how bad data is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/data/SceneLoader.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Loads scenes from fixture files, temporary files and in-memory JSON, then checks either the
// objects that were built or the text of the refusal. The probe component gives the data typed
// fields to fill: its registered names are the JSON keys, its Awake count shows what was woken,
// and its OnValidate supplies an error of its own. Good data is read back through the Runtime that
// was made before the load. Refusal tests take the live object count before loading and compare it
// afterwards, so a partly built scene fails them even when the message is right.
class LoaderProbe : public Component {
 public:
  float speed = 1.0f;
  int count = 0;
  std::string label;
  Ref<SceneObject> target;
  // A component reference: the data names an object and the loader stores the probe found on it.
  // An object without a probe is refused with "has no LoaderProbe".
  Ref<LoaderProbe> probe;
  // Refers to a template's root, which stays dormant; tests clone it with Instantiate.
  Ref<SceneObject> shot;
  std::vector<Ref<SceneObject>> targets;
  Color32 tint;
  int ranged = 1;
  Ref<SceneObject> needsProbe;
  // Deliberately not registered as a field, so data cannot set it and it counts only real Awake
  // calls.
  int awakes = 0;
  void Awake() override { ++awakes; }
  // An error recorded here fails the whole load, just as a malformed field does; invalid.json
  // relies on it.
  void OnValidate(Validation& v) override {
    if (count < 0) v.Error("count must not be negative");
  }
  // Range and Requires apply to the Field call just before them, so their place in the chain
  // matters: 1 to 64 belongs to ranged, and the needed probe to needsProbe. Messages name a field
  // by type and name, as in LoaderProbe.count.
  static void Reflect(TypeBuilder<LoaderProbe>& t) {
    t.Field("speed", &LoaderProbe::speed)
        .Field("count", &LoaderProbe::count)
        .Field("label", &LoaderProbe::label)
        .Field("target", &LoaderProbe::target)
        .Field("probe", &LoaderProbe::probe)
        .Field("shot", &LoaderProbe::shot)
        .Field("targets", &LoaderProbe::targets)
        .Field("tint", &LoaderProbe::tint)
        .Field("ranged", &LoaderProbe::ranged)
        .Range(1, 64)
        .Field("needsProbe", &LoaderProbe::needsProbe)
        .Requires<LoaderProbe>();
  }
};
// The string is what a component's "type" must say in the JSON.
Registration<LoaderProbe> registration("LoaderProbe");

std::string Fixture(const std::string& name) { return test::SourcePath("tests/fixtures/data/" + name); }

TEST(Loader, BuildsObjectsFieldsReferencesAndTemplates) {
  Runtime rt;
  LoadResult r = SceneLoader::LoadSceneFile(Fixture("good.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  SceneObject* holder = rt.Find("/Game/Holder");
  SceneObject* camera = rt.ActiveScene().FindByPath("/Game/Camera");
  // Both pointers are followed below, so the test has to stop here if either lookup fails.
  ASSERT_TRUE(holder && camera);
  EXPECT_FALSE(camera->activeSelf());
  EXPECT_EQ(holder->transform().position(), Vec3(1, 2, 3));
  EXPECT_NEAR(holder->transform().eulerAngles().y, 90.0f, 1e-3f);
  auto* p = holder->GetComponent<LoaderProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->target.Get(), camera);
  EXPECT_EQ(p->probe.Get(), camera->GetComponent<LoaderProbe>());
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[1].Get(), holder);
  EXPECT_EQ(p->tint, (Color32{255, 0, 0, 128}));
  // The inactive camera object was not woken.
  EXPECT_EQ(camera->GetComponent<LoaderProbe>()->awakes, 0);
  // The template is dormant; its clone is live and its inner reference points into the clone.
  ASSERT_TRUE(p->shot);
  EXPECT_TRUE(p->shot->isDormant());
  EXPECT_EQ(p->shot->GetComponent<LoaderProbe>()->awakes, 0);
  SceneObject& clone = rt.Instantiate(*p->shot, Vec3(0, 0, 5), QuatIdentity());
  auto* cp = clone.GetComponent<LoaderProbe>();
  // Exactly one wake: the template itself was at 0 just above.
  EXPECT_EQ(cp->awakes, 1);
  EXPECT_EQ(clone.tag, "Bullet");
  EXPECT_EQ(cp->target.Get(), &clone.transform().GetChild(0)->gameObject());
}

// Every fragment in mustMention has to occur somewhere in the message; their order is not checked.
struct BadCase {
  const char* file;
  std::vector<std::string> mustMention;
};

TEST(Loader, RefusesBrokenDataNamingFileObjectAndFieldAndBuildsNothing) {
  const std::vector<BadCase> cases = {
      {"bad_json.json", {"bad_json.json", "not valid JSON"}},
      {"unknown_type.json", {"unknown_type.json", "/A/B", "NoSuchThing"}},
      {"unknown_field.json", {"unknown_field.json", "/A", "LoaderProbe.sped", "unknown field"}},
      {"wrong_type.json", {"wrong_type.json", "/A", "LoaderProbe.count", "integer"}},
      {"dangling.json", {"dangling.json", "/A", "LoaderProbe.target", "/Nowhere/Else"}},
      {"missing_template.json", {"missing_template.json", "Bullet", "no_such_file.json"}},
      {"invalid.json", {"invalid.json", "/A", "count must not be negative"}},
      {"wrong_component.json", {"/B", "has no", "LoaderProbe"}},
      {"no_such_scene.json", {"no_such_scene.json", "cannot open"}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh Runtime for each case keeps one case's objects out of the next one's counts.
    Runtime rt;
    // Taken before the load, so the check does not depend on how many objects a new Runtime
    // already holds.
    const int before = rt.liveObjectCount();
    LoadResult r = SceneLoader::LoadSceneFile(Fixture(c.file));
    // EXPECT rather than ASSERT: if bad data does load, the message and the counts are still
    // reported.
    EXPECT_FALSE(r.ok);
    const std::string msg = r.Message();
    for (const auto& m : c.mustMention) EXPECT_NE(msg.find(m), std::string::npos) << "missing '" << m << "' in: " << msg;
    EXPECT_EQ(rt.liveObjectCount(), before);
    EXPECT_EQ(rt.liveComponentCount(), 0);
  }
}

// A scene file written for one case: one object "A" with a probe whose fields and children are given.
class LoaderFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    // Tests within one process reuse the name, so TearDown has to empty it between them.
    _folder = std::filesystem::temp_directory_path() / ("throng-loader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_folder);
  }
  void TearDown() override { std::filesystem::remove_all(_folder); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (_folder / name).string();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the loader opens it. Binary mode keeps line ends as given, which
    // the expected line and column numbers count on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path _folder;
};

// Puts depth copies of open before inner and as many of close after it: "[", "1", "]" and 3 give
// [[[1]]]. A depth of 0 gives inner alone.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST_F(LoaderFiles, AbsurdValuesAreRefusedNamingWhereAndNothingIsBuilt) {
  // Far longer than the 1000 characters a message may have, so quoting the value in full would
  // fail the size check.
  const std::string huge(100000, 'x');
  struct Case {
    const char* name;
    std::string object;  // the object description of "A"
    std::vector<std::string> mustMention;
  };
  // The fields follow a comma already in the text, so at least one must be given or the JSON
  // itself is malformed.
  const auto probe = [](const std::string& fields) {
    return R"({"name": "A", "components": [{"type": "LoaderProbe", )" + fields + "}]}";
  };
  const std::vector<Case> cases = {
      {"number beyond double",
       "{\"name\": \"A\",\n \"position\": [0, 1e400, 0]}",
       {"line 2, column 18", "number overflow", "not valid JSON"}},
      {"children nested too deep",
       Nested(R"({"name": "A", "children": [)", R"({"name": "B"})", "]}", 5000),
       {"nested deeper than 100 levels", "line 1, column"}},
      {"field value nested too deep",
       probe(R"("label": )" + Nested("[", "1", "]", 100000)),
       {"nested deeper than 100 levels"}},
      {"int beyond 32 bits",
       probe(R"("count": 4294967302)"),
       {"/A", "LoaderProbe.count", "does not fit a 32-bit integer"}},
      {"int one past the largest", probe(R"("count": 2147483648)"), {"LoaderProbe.count", "does not fit"}},
      {"float beyond float", probe(R"("speed": 1e39)"), {"LoaderProbe.speed", "does not fit a float"}},
      {"vector beyond float",
       R"({"name": "A", "position": [3e38, 1e39, 0]})",
       {"/A", "position", "does not fit a float"}},
      {"a position beyond the world", R"({"name": "A", "position": [0, 0, -1e8]})", {"/A", "position", "is beyond 100000"}},
      {"a scale beyond reason", R"({"name": "A", "scale": [1, 2e4, 1]})", {"/A", "scale", "is beyond 10000"}},
      {"below a field's range",
       probe(R"("ranged": 0)"),
       {"/A", "LoaderProbe.ranged", "0 is outside the range 1 to 64"}},
      {"above a field's range", probe(R"("ranged": 65)"), {"LoaderProbe.ranged", "65 is outside"}},
      {"template target without what it needs",
       R"({"name": "A", "children": [{"name": "Bare"}], "components": [{"type": "LoaderProbe", "needsProbe": "Bare"}]})",
       {"needsProbe", "has no LoaderProbe component, which it needs"}},
      {"two siblings of one name",
       R"({"name": "A", "children": [{"name": "Enemy"}, {"name": "Other"}, {"name": "Enemy"}]})",
       {"/A", "two objects here are named 'Enemy'"}},
      {"two components of one type",
       R"({"name": "A", "components": [{"type": "LoaderProbe"}, {"type": "LoaderProbe"}]})",
       {"/A", "a second LoaderProbe on one object"}},
      {"a path step as a name", R"({"name": "A", "children": [{"name": ".."}]})", {"is a path step"}},
      {"a path as a name", R"({"name": "A", "children": [{"name": "/proc/self/mem"}]})", {"holds a '/'"}},
      {"huge value of the wrong type", probe(R"("count": ")" + huge + R"(")"), {"LoaderProbe.count", "characters)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file name is written over for each case; opening the stream for output drops the
    // previous text.
    const std::string file = Write("case.json", R"({"objects": [)" + c.object + "]}");
    Runtime rt;
    const int before = rt.liveObjectCount();
    LoadResult r = SceneLoader::LoadSceneFile(file);
    EXPECT_FALSE(r.ok);
    const std::string msg = r.Message();
    // The message has to hold the full path that was passed in, not just the file name.
    EXPECT_NE(msg.find(file), std::string::npos) << msg;
    for (const auto& m : c.mustMention)
      EXPECT_NE(msg.find(m), std::string::npos) << "missing '" << m << "' in: " << msg;
    // An excerpt, not the whole value.
    EXPECT_LT(msg.size(), 1000u);
    EXPECT_EQ(rt.liveObjectCount(), before);
  }
}

TEST_F(LoaderFiles, NestingWithinTheLimitBuildsAndWritesBack) {
  // 45 objects deep: 91 levels of JSON.
  const std::string file = Write(
      "deep.json", R"({"objects": [)" + Nested(R"({"name": "A", "children": [)", R"({"name": "B"})", "]}", 45) + "]}");
  Runtime rt;
  LoadResult r = SceneLoader::LoadSceneFile(file);
  ASSERT_TRUE(r.ok) << r.Message();
  const Json written = SceneLoader::WriteObjects(r.roots, r.templates);
  Json walk = written[0];
  int depth = 1;
  // Ends at the innermost object, which is written without a "children" key.
  while (walk.contains("children")) {
    walk = walk["children"][0];
    ++depth;
  }
  // The count starts at 1 for the outermost object: 45 objects named A and the B inside them make
  // 46.
  EXPECT_EQ(depth, 46);
}

// A FIFO would block the open for ever and /dev/zero would be read until memory runs out.
TEST_F(LoaderFiles, WhatIsNotARegularFileIsRefusedAtOnce) {
  const std::string fifo = (_folder / "scene.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The third path is the folder itself, which exists but holds no text to read.
  for (const std::string& path : {fifo, std::string("/dev/zero"), _folder.string()}) {
    SCOPED_TRACE(path);
    Runtime rt;
    const auto start = std::chrono::steady_clock::now();
    LoadResult r = SceneLoader::LoadSceneFile(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(r.ok);
    // Expecting this wording tells a refusal to read apart from a later failure, such as text that
    // is not valid JSON.
    EXPECT_NE(r.Message().find(path + ": cannot read the file"), std::string::npos) << r.Message();
  }
}

TEST(Loader, WrittenObjectsLoadBackTheSame) {
  Runtime rt;
  LoadResult r = SceneLoader::LoadSceneFile(Fixture("good.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  Json objects = SceneLoader::WriteObjects(r.roots, r.templates);
  // WriteObjects gives only the object list, so the templates table is put back by hand. Its path
  // is relative to the folder passed to LoadSceneJson below.
  Json scene = {{"templates", {{"Bullet", "bullet.json"}}}, {"objects", objects}};
  Runtime* none = nullptr;
  (void)none;
  Scene& second = rt.CreateScene("Second");
  // Same names in a second scene: absolute paths resolve inside the scene being loaded first.
  LoadResult again = SceneLoader::LoadSceneJson(scene, "written", test::SourcePath("tests/fixtures/data"), &second);
  ASSERT_TRUE(again.ok) << again.Message();
  SceneObject* holder = second.FindByPath("/Game/Holder");
  ASSERT_NE(holder, nullptr);
  auto* p = holder->GetComponent<LoaderProbe>();
  EXPECT_EQ(p->count, 3);
  // The first scene's camera has the same path and is still alive, so only comparing pointers
  // shows which scene the reference was resolved in.
  EXPECT_EQ(p->target.Get(), second.FindByPath("/Game/Camera"));
  EXPECT_EQ(p->tint, (Color32{255, 0, 0, 128}));
  EXPECT_TRUE(p->shot);
}

}  // namespace
