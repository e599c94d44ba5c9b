// Value bars and the small scene behaviours.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "platform/ui/UiElements.h"
#include "presentation/AutoDestroy.h"
#include "presentation/BarFillUI.h"
#include "presentation/BarUI.h"
#include "presentation/RandomLight.h"
#include "presentation/RandomSkin.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Sets up one component at a time in a fresh Runtime and reads the result from the object it
// drives: a rect size, an image fill, a light's intensity or which objects are still alive or
// active. Components that refer to another component are loaded from inline JSON, so the loader's
// wiring is exercised too. Seeds are fixed before random picks, which keeps a run repeatable.
TEST(Bars, WidthFollowsTheClampedValueWhileTheValueReadsAsSet) {
  Runtime rt;
  SceneObject& o = rt.CreateObject("Bar");
  o.transform().SetRectSize(Vec2(50, 20));
  auto& bar = o.AddComponent<BarUI>();
  bar.minWidht = 100;
  bar.maxWidht = 300;
  struct Case {
    float value, width;
  };
  // The width runs linearly from 100 to 300, so 0.5 gives 100 + 0.5 * 200 = 200. Values of 1.1 and
  // -1 stop at the ends, yet value() must still return them unclamped.
  for (const Case c : {Case{0.5f, 200}, Case{1.1f, 300}, Case{-1.0f, 100}, Case{0.0f, 100}, Case{1.0f, 300}}) {
    bar.SetValue(c.value);
    EXPECT_FLOAT_EQ(o.transform().rectSize().x, c.width) << c.value;
    EXPECT_FLOAT_EQ(o.transform().rectSize().y, 20);
    EXPECT_FLOAT_EQ(bar.value(), c.value);
  }
}

TEST(Bars, FillBarShowsFullImageAboveOne) {
  Runtime rt;
  test::FrameDriver frames(rt);
  // The "." makes the bar's image reference point at its own object, so SetValue changes the Image
  // read back below without a frame being run.
  const std::string scene = R"({ "objects": [ { "name": "Fill", "components": [ { "type": "Image" },
      { "type": "BarFillUI", "_fillImage": "." } ] } ] })";
  auto r = SceneLoader::LoadSceneJson(Json::parse(scene), "inline", ".");
  ASSERT_TRUE(r.ok) << r.Message();
  SceneObject* o = rt.Find("Fill");
  auto* bar = o->GetComponent<BarFillUI>();
  bar->SetValue(1.1f);
  EXPECT_EQ(o->GetComponent<Image>()->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(bar->value(), 1.1f);
  bar->SetValue(0.25f);
  EXPECT_FLOAT_EQ(o->GetComponent<Image>()->fillAmount(), 0.25f);
  // A fill bar without its image is refused when loaded.
  auto bad = SceneLoader::LoadSceneJson(
      Json::parse(R"({ "objects": [ { "name": "F", "components": [ { "type": "BarFillUI" } ] } ] })"), "inline", ".");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.Message().find("_fillImage"), std::string::npos);
}

TEST(AutoDestroyTest, CountsFromTheObjectsFirstFrame) {
  Runtime rt;
  test::FrameDriver frames(rt, 0.1);
  frames.Run(10);  // one second passes before the effect is made
  SceneObject& fx = rt.CreateObject("Fx");
  fx.AddComponent<AutoDestroy>().time = 2.0f;
  Ref<SceneObject> h = fx.ref();
  // Frames are 0.1 s long. The first one starts the count at zero, so after 20 frames the age is
  // 1.9 s and the object lives; frame 21 brings it to 2.0 s. Counting from the start of the
  // runtime would have removed it about a second sooner.
  frames.Run(20);  // the first frame starts it; 2 s later it is gone
  EXPECT_TRUE(h);
  frames.Run(1);
  EXPECT_FALSE(h);
  // With a time of zero the object goes within its very first frame.
  SceneObject& now = rt.CreateObject("Now");
  now.AddComponent<AutoDestroy>().time = 0.0f;
  Ref<SceneObject> n = now.ref();
  frames.Run(1);
  EXPECT_FALSE(n);
}

TEST(RandomLightTest, EveryResetGivesANewIntensityInRange) {
  Random::InitState(5);
  Runtime rt;
  test::FrameDriver frames(rt);
  SceneObject& manager = rt.CreateObject("GameManager");
  auto& gm = manager.AddComponent<GameManager>();
  const std::string scene = R"({ "objects": [ { "name": "Sun", "components": [ { "type": "Light", "intensity": 0.2 },
      { "type": "RandomLight", "_light": "." } ] } ] })";
  ASSERT_TRUE(SceneLoader::LoadSceneJson(Json::parse(scene), "inline", ".").ok);
  frames.Run(1);
  Light* light = rt.Find("Sun")->GetComponent<Light>();
  // The scene file says 0.2, which is outside the accepted 1.0 to 1.6, so this first reading also
  // proves that a value was picked before any restart. No frame runs after Restart, so the new
  // intensity must be set during that call.
  std::vector<float> seen{light->intensity};
  gm.Restart();
  seen.push_back(light->intensity);
  gm.Restart();
  seen.push_back(light->intensity);
  for (float v : seen) {
    EXPECT_GE(v, 1.0f);
    EXPECT_LE(v, 1.6f);
  }
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[1]);
}

TEST(RandomSkinTest, OneSkinIsAlwaysShownAndOthersStayHidden) {
  Runtime rt;
  test::FrameDriver frames(rt);
  for (int seed = 0; seed < 5; ++seed) {
    Random::InitState(static_cast<uint64_t>(seed));
    SceneObject& body = rt.CreateObject("Body");
    SceneObject& only = rt.CreateObject("Only", &body.transform());
    only.SetActive(false);
    // The list is filled after AddComponent on an active object, so the pick has to wait for the
    // frame that follows. With a single skin each seed must show it, although it starts hidden.
    body.AddComponent<RandomSkin>().skins = {only.ref()};
    frames.Run(1);
    EXPECT_TRUE(only.activeSelf());
  }
  SceneObject& body = rt.CreateObject("Body3");
  std::vector<Ref<SceneObject>> skins;
  for (int i = 0; i < 3; ++i) {
    SceneObject& s = rt.CreateObject("Skin", &body.transform());
    s.SetActive(false);
    skins.push_back(s.ref());
  }
  body.AddComponent<RandomSkin>().skins = skins;
  frames.Run(1);
  // Which of the three is shown depends on the random state, so only the number of active skins is
  // checked.
  int shown = 0;
  for (auto& s : skins) shown += s->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

}  // namespace
