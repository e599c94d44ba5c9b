// Scenes and templates from designer data: what loads, and how bad data is refused.
#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

class LoaderProbe : public Component {
 public:
  float speed = 1.0f;
  int count = 0;
  std::string label;
  Ref<SceneObject> target;
  Ref<LoaderProbe> probe;
  Ref<SceneObject> shot;
  std::vector<Ref<SceneObject>> targets;
  Color32 tint;
  int awakes = 0;
  void Awake() override { ++awakes; }
  void OnValidate(Validation& v) override {
    if (count < 0) v.Error("count must not be negative");
  }
  static void Reflect(TypeBuilder<LoaderProbe>& t) {
    t.Field("speed", &LoaderProbe::speed)
        .Field("count", &LoaderProbe::count)
        .Field("label", &LoaderProbe::label)
        .Field("target", &LoaderProbe::target)
        .Field("probe", &LoaderProbe::probe)
        .Field("shot", &LoaderProbe::shot)
        .Field("targets", &LoaderProbe::targets)
        .Field("tint", &LoaderProbe::tint);
  }
};
Registration<LoaderProbe> registration("LoaderProbe");

std::string Fixture(const std::string& name) { return test::SourcePath("tests/fixtures/data/" + name); }

TEST(Loader, BuildsObjectsFieldsReferencesAndTemplates) {
  Runtime rt;
  LoadResult r = SceneLoader::LoadSceneFile(Fixture("good.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  SceneObject* holder = rt.Find("/Game/Holder");
  SceneObject* camera = rt.ActiveScene().FindByPath("/Game/Camera");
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
  EXPECT_EQ(cp->awakes, 1);
  EXPECT_EQ(clone.tag, "Bullet");
  EXPECT_EQ(cp->target.Get(), &clone.transform().GetChild(0)->gameObject());
}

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
    Runtime rt;
    const int before = rt.liveObjectCount();
    LoadResult r = SceneLoader::LoadSceneFile(Fixture(c.file));
    EXPECT_FALSE(r.ok);
    const std::string msg = r.Message();
    for (const auto& m : c.mustMention) EXPECT_NE(msg.find(m), std::string::npos) << "missing '" << m << "' in: " << msg;
    EXPECT_EQ(rt.liveObjectCount(), before);
    EXPECT_EQ(rt.liveComponentCount(), 0);
  }
}

TEST(Loader, WrittenObjectsLoadBackTheSame) {
  Runtime rt;
  LoadResult r = SceneLoader::LoadSceneFile(Fixture("good.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  Json objects = SceneLoader::WriteObjects(r.roots, r.templates);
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
  EXPECT_EQ(p->target.Get(), second.FindByPath("/Game/Camera"));
  EXPECT_EQ(p->tint, (Color32{255, 0, 0, 128}));
  EXPECT_TRUE(p->shot);
}

}  // namespace
