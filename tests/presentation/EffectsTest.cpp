// Effects: the burst of a flash or hit, and the default game's effect templates, which must show something
// and remove themselves.
#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "presentation/AutoDestroy.h"
#include "presentation/EffectPulse.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

TEST(EffectPulseTest, GrowsToItsPeakThenShrinksFromTheObjectsOwnScale) {
  Runtime rt;
  test::FrameDriver frames(rt, 0.01);
  SceneObject& fx = rt.CreateObject("Fx");
  fx.transform().SetLocalScale(Vec3(2.0f));
  auto& pulse = fx.AddComponent<EffectPulse>();
  pulse.startScale = 0.5f;
  pulse.peakScale = 1.5f;
  pulse.endScale = 0.0f;
  pulse.peakAt = 0.25f;
  pulse.time = 0.4f;
  struct Case {
    float age, scale;
  };
  for (const Case c :
       {Case{0.0f, 0.5f}, Case{0.05f, 1.0f}, Case{0.1f, 1.5f}, Case{0.25f, 0.75f}, Case{0.4f, 0.0f}, Case{1.0f, 0.0f}})
    EXPECT_NEAR(pulse.ScaleAt(c.age), c.scale, 1e-5f) << c.age;
  frames.Run(1);  // Start: the first frame shows the start scale
  EXPECT_NEAR(fx.transform().localScale().x, 2.0f * pulse.ScaleAt(0.01f), 1e-5f);
  frames.Run(9);
  EXPECT_NEAR(fx.transform().localScale().y, 2.0f * 1.5f, 1e-4f);
  frames.Run(40);
  EXPECT_NEAR(fx.transform().localScale().z, 0.0f, 1e-5f);
  // A zero time is a designer slip: straight to the end size, never a division by zero.
  pulse.time = 0.0f;
  EXPECT_EQ(pulse.ScaleAt(0.0f), 0.0f);
}

TEST(EffectTemplates, EveryShippedEffectShowsAShapeAndRemovesItself) {
  for (const char* name : {"fx_muzzle.json", "fx_impact.json", "fx_die.json", "fx_break.json", "fx_heal.json"}) {
    Runtime rt;
    test::FrameDriver frames(rt);
    LoadResult r = SceneLoader::LoadTemplateFile(test::SourcePath(std::string("assets/templates/") + name));
    ASSERT_TRUE(r.ok) << name << ": " << r.Message();
    ASSERT_EQ(r.roots.size(), 1u) << name;
    const SceneObject& tpl = *r.roots[0];
    const auto* shape = tpl.GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(shape, nullptr) << name << " shows nothing";
    EXPECT_GT(shape->size.x, 0.2f) << name << " is too small to see on a phone";
    const auto* life = tpl.GetComponent<AutoDestroy>();
    ASSERT_NE(life, nullptr) << name << " never goes";
    Ref<SceneObject> fx = Instantiate(tpl, Vec3(0.0f), QuatIdentity()).ref();
    frames.RunSeconds(life->time + 0.1);
    EXPECT_FALSE(fx) << name << " is still there after " << life->time << " s";
  }
}

}  // namespace
