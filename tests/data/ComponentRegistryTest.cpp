// The component registry: registrations made before `main` are taken in on the registry's first use and a
// type's fields and operations are listed the first time they are asked for, once; what a field or an
// operation does goes through the member it was registered with, also for a component whose Component part
// does not start its object (a mixin before it), and through a base type's registration.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

// Puts the Component part of the probe below at a non-zero offset (a polymorphic first base comes first), so
// a field or operation reached without the proper cast lands on the wrong bytes.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {-1, -1, -1};
};

class RegistryProbeBase : public Component {
 public:
  float base = 0.0f;
  int baseCalls = 0;
  void Bump() { ++baseCalls; }
  static void Reflect(TypeBuilder<RegistryProbeBase>& t) {
    t.Field("base", &RegistryProbeBase::base).Op("Bump", &RegistryProbeBase::Bump);
  }
};
Registration<RegistryProbeBase> baseRegistration("RegistryProbeBase");

class RegistryProbe : public Padding, public RegistryProbeBase {
 public:
  int count = 0;
  std::string label;
  Ref<SceneObject> target;
  std::vector<Vec3> points;
  float lastFloat = 0;
  bool lastBool = false;
  std::string lastText;
  int calls = 0;
  void SetCount(int n) { count = n; }
  void SetFloat(float f) { lastFloat = f; }
  void SetBool(bool b) { lastBool = b; }
  void SetText(std::string s) { lastText = std::move(s); }
  static void Reflect(TypeBuilder<RegistryProbe>& t) {
    t.Base<RegistryProbeBase>()
        .Field("count", &RegistryProbe::count)
        .Range(0, 10)
        .Field("label", &RegistryProbe::label)
        .Field("target", &RegistryProbe::target)
        .Field("points", &RegistryProbe::points)
        .Op("SetCount", &RegistryProbe::SetCount)
        .Op("SetFloat", &RegistryProbe::SetFloat)
        .Op("SetBool", &RegistryProbe::SetBool)
        .Op("SetText", &RegistryProbe::SetText)
        .Op("BumpHere", &RegistryProbe::Bump)  // a base's member function, registered on the derived type
        .OpCall("Called", [](RegistryProbe& p) { ++p.calls; });
  }
};
Registration<RegistryProbe> registration("RegistryProbe");

LoadResult LoadProbeScene(const std::string& components) {
  const Json scene = Json::parse(R"({"scene": "Registry", "objects": [
      {"name": "A", "components": [)" +
                                 components + R"(]}, {"name": "B"}]})");
  return SceneLoader::LoadSceneJson(scene, "registry.json", ".");
}

TEST(ComponentRegistry, FieldsComeBaseFirstAndReadWriteAndCopyThroughTheirMembers) {
  const ComponentType* type = ComponentRegistry::Find("RegistryProbe");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->base(), ComponentRegistry::Find("RegistryProbeBase"));
  EXPECT_TRUE(type->IsA(*ComponentRegistry::Find("RegistryProbeBase")));
  std::vector<std::string> names;
  for (const FieldInfo* f : type->AllFields()) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"base", "count", "label", "target", "points"}));
  EXPECT_EQ(type->FindField("points")->typeName, "list of vec3");
  EXPECT_TRUE(type->FindField("count")->isNumeric());
  EXPECT_FALSE(type->FindField("label")->isNumeric());

  Runtime rt;
  LoadResult r = LoadProbeScene(
      R"({"type": "RegistryProbe", "base": 2.5, "count": 3, "label": "hi", "target": "/B", "points": [[1, 2, 3]]})");
  ASSERT_TRUE(r.ok) << r.Message();
  auto* p = rt.Find("/A")->GetComponent<RegistryProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->base, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->target.Get(), rt.Find("/B"));
  EXPECT_EQ(p->points, (std::vector<Vec3>{Vec3(1, 2, 3)}));
  EXPECT_EQ(p->pad[0], -1.0) << "a field write strayed into the bytes before the component";

  WriteContext ctx;
  EXPECT_EQ(type->FindField("label")->write(*p, ctx), Json("hi"));
  EXPECT_EQ(type->FindField("base")->write(*p, ctx), Json(2.5));
  RegistryProbe copy;
  ASSERT_NE(static_cast<void*>(static_cast<Component*>(&copy)), static_cast<void*>(&copy));
  for (const FieldInfo* f : type->AllFields()) f->copy(copy, *p);
  EXPECT_EQ(copy.base, 2.5f);
  EXPECT_EQ(copy.count, 3);
  EXPECT_EQ(copy.label, "hi");
  EXPECT_EQ(copy.points, p->points);
  EXPECT_EQ(copy.pad[1], -1.0);

  EXPECT_EQ(type->FindField("count")->checkRange(*p, 0, 10), "");
  EXPECT_NE(type->FindField("count")->checkRange(*p, 5, 10).find("outside the range"), std::string::npos);
  r = LoadProbeScene(R"({"type": "RegistryProbe", "count": 11})");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.Message().find("outside the range"), std::string::npos) << r.Message();
}

TEST(ComponentRegistry, OperationsCallTheirMemberFunctionWithAnArgumentOfTheirKind) {
  Runtime rt;
  LoadResult r = LoadProbeScene(R"({"type": "RegistryProbe"})");
  ASSERT_TRUE(r.ok) << r.Message();
  auto* p = rt.Find("/A")->GetComponent<RegistryProbe>();
  const ComponentType& type = p->type();
  struct Case {
    const char* op;
    OpArgKind kind;
    Json arg;
  };
  const Case cases[] = {
      {"SetCount", OpArgKind::Int, 7},      {"SetFloat", OpArgKind::Float, 1.5}, {"SetBool", OpArgKind::Bool, true},
      {"SetText", OpArgKind::String, "go"}, {"Bump", OpArgKind::None, nullptr},  {"BumpHere", OpArgKind::None, nullptr},
      {"Called", OpArgKind::None, nullptr},
  };
  for (const Case& c : cases) {
    const OpInfo* op = type.FindOperation(c.op);
    ASSERT_NE(op, nullptr) << c.op;
    EXPECT_EQ(op->arg, c.kind) << c.op;
    op->call(*p, c.arg);
  }
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->lastFloat, 1.5f);
  EXPECT_TRUE(p->lastBool);
  EXPECT_EQ(p->lastText, "go");
  EXPECT_EQ(p->baseCalls, 2);  // "Bump" found through the base's registration, and "BumpHere"
  EXPECT_EQ(p->calls, 1);
  EXPECT_EQ(p->pad[2], -1.0);
  // An argument of the wrong kind calls with the kind's default.
  type.FindOperation("SetCount")->call(*p, "seven");
  type.FindOperation("SetText")->call(*p, 3);
  EXPECT_EQ(p->count, 0);
  EXPECT_EQ(p->lastText, "");
  EXPECT_TRUE(p->CallOperation("Called"));
  EXPECT_EQ(p->calls, 2);
}

// Types registered once the registry is already in use (a test's own statics, a plug-in).
int g_lateReflects = 0;
class LateProbe : public Component {
 public:
  int value = 0;
  std::string name;
  static void Reflect(TypeBuilder<LateProbe>& t) {
    ++g_lateReflects;
    t.Field("value", &LateProbe::value).Field("name", &LateProbe::name).Range(0, 1);  // a range on a string
  }
};
class LateRival : public Component {
 public:
  static void Reflect(TypeBuilder<LateRival>&) {}
};

TEST(ComponentRegistry, ALateRegistrationIsTakenInAndItsFieldsListedOnceWhenFirstAskedFor) {
  ASSERT_NE(ComponentRegistry::Find("RegistryProbe"), nullptr);  // the registry is in use
  EXPECT_EQ(ComponentRegistry::Find("LateProbe"), nullptr);
  static Registration<LateProbe> late("LateProbe");
  const ComponentType* type = ComponentRegistry::Find("LateProbe");
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->isRegistered());
  EXPECT_FALSE(type->isAbstract());
  EXPECT_EQ(&ComponentTypeOf<LateProbe>(), type);
  EXPECT_EQ(g_lateReflects, 0) << "listed before anything asked for its fields";

  LogCapture log;
  ASSERT_NE(type->FindField("value"), nullptr);
  EXPECT_EQ(g_lateReflects, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("LateProbe.name: a range is only for numbers")) << ::testing::PrintToString(log.Texts());
  EXPECT_FALSE(type->FindField("name")->hasRange);
  EXPECT_EQ(type->AllFields().size(), 2u);
  EXPECT_EQ(type->ownFields().size(), 2u);
  EXPECT_EQ(g_lateReflects, 1);

  // A second type under a taken name is refused; the name keeps its first type.
  static Registration<LateRival> rival("LateProbe");
  EXPECT_EQ(ComponentRegistry::Find("LateProbe"), type);
  EXPECT_TRUE(log.Contains("component type name 'LateProbe' is registered twice"));
  EXPECT_FALSE(ComponentTypeOf<LateRival>().isRegistered());
}

}  // namespace
