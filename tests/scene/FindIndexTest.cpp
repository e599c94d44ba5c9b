// Finds by tag and by type come from indexes; they must answer exactly as a walk of the scenes would, in the
// same order, while objects are created, retagged, deactivated, disabled, destroyed and cloned, across two
// scenes and the template store.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

class Base : public Component {};
class Left : public Base {};
class Right : public Base {
 public:
  void Update() override {}
};
class Other : public Component {};

class FindIndexTest : public ::testing::Test {
 protected:
  Runtime rt;
  test::FrameDriver frames{rt};
  // Every object made, per scene in the order the scene lists them (the order a walk meets them).
  std::map<const Scene*, std::vector<Ref<SceneObject>>> made;
  std::vector<Scene*> scenes;

  SceneObject& Make(Scene& scene, const std::string& tag) {
    rt.SetActiveScene(scene);
    SceneObject& o = rt.CreateObject("o" + std::to_string(made[&scene].size()));
    o.tag = tag;
    made[&scene].push_back(o.ref());
    return o;
  }
  std::vector<SceneObject*> Walk() {
    std::vector<SceneObject*> out;
    for (Scene* s : scenes)
      for (const Ref<SceneObject>& o : made[s])
        if (o) out.push_back(o.Get());
    return out;
  }
  std::vector<SceneObject*> ExpectedTag(const std::string& tag) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : Walk())
      if (o->activeInHierarchy() && o->tag == tag) out.push_back(o);
    return out;
  }
  template <class T>
  std::vector<T*> ExpectedType(bool includeInactive) {
    std::vector<T*> out;
    for (SceneObject* o : Walk()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && (includeInactive || c->enabled())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  void CheckType() {
    for (bool inactive : {false, true}) {
      const std::vector<T*> expected = ExpectedType<T>(inactive);
      ASSERT_EQ(rt.FindObjectsOfType<T>(inactive), expected) << "includeInactive " << inactive;
      ASSERT_EQ(rt.FindObjectOfType<T>(inactive), expected.empty() ? nullptr : expected.front());
    }
  }
};

TEST_F(FindIndexTest, IndexedFindsAnswerAsAWalkOfTheScenesWould) {
  scenes = {&rt.ActiveScene(), &rt.CreateScene("Second")};
  const char* tags[] = {"Enemy", "Player", "Bullet", "Untagged"};
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> pick(0, 99);
  // A template with components and a tag: never found itself, found in each of its clones.
  SceneObject& dormant = rt.CreateDormantObject("Template");
  dormant.tag = "Enemy";
  dormant.AddComponent<Left>();
  dormant.AddComponent<Right>();

  std::vector<SceneObject*> live;
  for (int step = 0; step < 400; ++step) {
    const int r = pick(rng);
    Scene& scene = *scenes[static_cast<size_t>(pick(rng) % 2)];
    if (r < 30 || live.empty()) {
      SceneObject& o = Make(scene, tags[pick(rng) % 4]);
      if (pick(rng) < 50) o.AddComponent<Left>();
      if (pick(rng) < 50) o.AddComponent<Right>();
      if (pick(rng) < 30) o.AddComponent<Other>();
      live.push_back(&o);
    } else if (r < 40) {
      rt.SetActiveScene(scene);
      SceneObject& clone = rt.Instantiate(dormant);
      made[&scene].push_back(clone.ref());
      live.push_back(&clone);
    } else {
      SceneObject& o = *live[static_cast<size_t>(pick(rng)) % live.size()];
      if (r < 55)
        o.tag = tags[pick(rng) % 4];
      else if (r < 65)
        o.SetActive(!o.activeSelf());
      else if (r < 75 && !o.components().empty())
        o.components().front()->SetEnabled(pick(rng) < 50);
      else if (r < 80 && !o.components().empty())
        rt.DestroyImmediate(*o.components().back());
      else if (r < 90) {
        rt.DestroyImmediate(o);
        std::erase(live, &o);
      } else
        frames.Run(1);  // end of frame: sweeps the scenes' lists
    }
    for (const char* tag : tags) {
      const std::vector<SceneObject*> expected = ExpectedTag(tag);
      ASSERT_EQ(rt.FindGameObjectsWithTag(tag), expected) << "step " << step << " tag " << tag;
      ASSERT_EQ(rt.FindWithTag(tag), expected.empty() ? nullptr : expected.front()) << "step " << step;
    }
    ASSERT_NO_FATAL_FAILURE(CheckType<Base>()) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(CheckType<Right>()) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(CheckType<Other>()) << "step " << step;
  }
  EXPECT_FALSE(rt.FindGameObjectsWithTag("Enemy").empty()) << "the run proves little with nothing left";
  EXPECT_EQ(rt.FindGameObjectsWithTag("NoSuchTag").size(), 0u);
}

}  // namespace
