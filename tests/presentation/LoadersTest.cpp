// Scene loaders: the delay, the bar's +0.1 offset, the completion order, loading by index.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "presentation/BarUI.h"
#include "presentation/LoadSceneBarIndex.h"
#include "presentation/LoadeSceneBar.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

std::vector<std::string>* gOrder = nullptr;

class OrderProbe : public Component {
 public:
  void Finished() {
    if (gOrder) gOrder->push_back("endAction, active=" + Runtime::Get().ActiveScene().name);
  }
  static void Reflect(TypeBuilder<OrderProbe>& t) { t.Op("Finished", &OrderProbe::Finished); }
};
Registration<OrderProbe> registration("LoaderTestOrderProbe");

struct LoaderFixture : ::testing::Test {
  std::vector<std::string> order;
  Runtime rt;
  test::FrameDriver frames{rt};
  void SetUp() override {
    gOrder = &order;
    SceneManager::ClearRegistrations();
    SceneManager::SetLoadFrames(4);
    SceneManager::Register("Game", 1, [](Scene&) { Runtime::Get().CreateObject("GameRoot"); });
  }
  void TearDown() override {
    gOrder = nullptr;
    SceneManager::ClearRegistrations();
  }
};

TEST_F(LoaderFixture, BarFillsFromATenthWhileTheSceneLoadsThenActionThenActiveScene) {
  SceneObject& keeper = rt.CreateObject("Keeper");  // survives the single load to watch the order
  keeper.AddComponent<OrderProbe>();
  rt.DontDestroyOnLoad(keeper);
  SceneObject& loaderObj = rt.CreateObject("Loader");
  auto& bar = loaderObj.AddComponent<BarUI>();
  bar.minWidht = 0;
  bar.maxWidht = 100;
  auto& loader = loaderObj.AddComponent<LoadeSceneBar>();
  loader.sceneName = "Game";
  loader.timeToStar = 0.5f;
  loader.loadOnstar = true;
  // Additive, so the loaded scene becomes active only through the loader (a single load activates it itself).
  loader.mode = LoadSceneMode::Additive;
  // Set in code as the data would: the bar, and an action on the persistent probe.
  const_cast<Ref<FloatValue>&>(loader.progressValue) = Ref<FloatValue>(&bar);
  loader.endAction.calls.push_back(EventCall{keeper.ref(), "LoaderTestOrderProbe", "Finished", {}});
  std::vector<float> widths;
  Ref<BarUI> barRef(&bar);
  for (int i = 0; i < 60 && barRef; ++i) {
    frames.Run(1);
    if (barRef) widths.push_back(loaderObj.transform().rectSize().x);
  }
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], "endAction, active=Main") << "the action runs before the loaded scene is made active";
  EXPECT_EQ(rt.ActiveScene().name, "Game");
  EXPECT_NE(rt.Find("GameRoot"), nullptr);
  // Nothing happens during the delay (the bar keeps its starting size), then it starts at a tenth.
  ASSERT_FALSE(widths.empty());
  EXPECT_FLOAT_EQ(widths.front(), 100.0f);  // the rectangle's own size before any value
  auto first = std::find_if(widths.begin(), widths.end(), [](float w) { return w != 100.0f; });
  ASSERT_NE(first, widths.end());
  EXPECT_NEAR(*first, 10.0f, 1e-3f);
  EXPECT_TRUE(std::is_sorted(first, widths.end()));
}

TEST_F(LoaderFixture, ByIndexWithoutABarAndAMissingScene) {
  SceneObject& loaderObj = rt.CreateObject("Loader");
  auto& loader = loaderObj.AddComponent<LoadSceneBarIndex>();
  loader.indexScene = 1;
  loader.timeToStar = 0.0f;
  loader.mode = LoadSceneMode::Additive;
  loader.LoadScene();
  frames.Run(20);
  EXPECT_NE(rt.Find("GameRoot"), nullptr);
  EXPECT_EQ(rt.ActiveScene().name, "Game");
  EXPECT_NE(rt.Find("Loader"), nullptr);  // additive: the loader's scene stays

  LogCapture log;
  loader.indexScene = 42;
  loader.LoadScene();
  frames.Run(20);
  EXPECT_TRUE(log.Contains("42"));
  EXPECT_EQ(rt.ActiveScene().name, "Game");
}

TEST_F(LoaderFixture, BarLoaderWithoutItsBarIsRefusedOnLoad) {
  auto r = SceneLoader::LoadSceneJson(
      Json::parse(R"({ "objects": [ { "name": "L", "components": [ { "type": "LoadeSceneBar", "sceneName": "Game" } ] } ] })"),
      "inline", ".");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.Message().find("progressValue"), std::string::npos);
}

}  // namespace
