// The feel of a run: the agent count over the crowd, the road progress bar, the camera shake and sound when
// an agent dies, and the score pop-ups over killed enemies. tests/fixtures/presentation/feel.json holds a
// crowd on a road seen by a follow camera, and a HUD with the label, the bar and the pop-up spawner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "combat/EnemyDetection.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/BezierPath.h"
#include "paths/PathFollower.h"
#include "paths/PathReload.h"
#include "platform/audio/Audio.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"
#include "presentation/BarFillUI.h"
#include "presentation/CameraShake.h"
#include "presentation/CrowdCountLabel.h"
#include "presentation/ScorePopup.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

struct FeelScene : ::testing::Test {
  CaptureBackend* capture = nullptr;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<test::FrameDriver> frames;
  PathFollower* holder = nullptr;
  CrowdCountLabel* count = nullptr;
  CameraShake* shake = nullptr;
  SceneObject* agentTemplate = nullptr;

  void SetUp() override {
    SettingsStore::UseMemory();
    Random::InitState(11);
    Screen::SetSize(540, 960);
    Input::Reset();
    CameraProjection::Reset();
    auto backend = std::make_unique<CaptureBackend>();
    capture = backend.get();
    Audio::SetBackend(std::move(backend));
    rt = std::make_unique<Runtime>();
    frames = std::make_unique<test::FrameDriver>(*rt);
    LoadResult r = SceneLoader::LoadSceneFile(test::SourcePath("tests/fixtures/presentation/feel.json"));
    ASSERT_TRUE(r.ok) << r.Message();
    agentTemplate = r.templates.at("Agent");
    holder = Obj("/Game/Holder").GetComponent<PathFollower>();
    count = Obj("/Canvas/Hud/CrowdCount").GetComponent<CrowdCountLabel>();
    shake = Obj("/Game/Cam").GetComponent<CameraShake>();
    ASSERT_TRUE(holder && count && shake);
    // A straight road along +z.
    auto* road = Obj("/Game/Road").GetComponent<PathReload>();
    const std::vector<Vec3> points{Vec3(0, 0, 0), Vec3(0, 0, 20), Vec3(0, 0, 40)};
    road->bezierPath = std::make_shared<BezierPath>(std::span<const Vec3>(points), false, PathSpace::xyz);
    road->PathCreated();
    frames->Run(2);
  }
  void TearDown() override {
    frames.reset();
    rt.reset();
    Audio::Shutdown();
    CameraProjection::Reset();
  }

  SceneObject& Obj(const std::string& path) {
    SceneObject* o = rt->Find(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  std::vector<SceneObject*> LiveAgents() {
    std::vector<SceneObject*> out;
    for (auto& a : Crawd::instance->allPlayers)
      if (a && !a->isDestroyPending()) out.push_back(a.Get());
    return out;
  }
  // Where the agents' middle, raised by the label's offsets, is drawn.
  Vec2 ExpectedLabelPixel() {
    Vec3 sum(0.0f);
    const auto agents = LiveAgents();
    for (SceneObject* a : agents) sum += a->transform().position();
    Vec2 px;
    EXPECT_TRUE(CameraProjection::WorldToScreen(sum / static_cast<float>(agents.size()) + count->worldOffset, px));
    return px + count->screenOffset * UiLayout::ScaleOf(count->transform());
  }
  Vec2 PivotPixel(const Transform& t) {
    const ScreenRect r = UiLayout::RectOf(t);
    return Vec2(r.x + r.w * t.rect.pivot.x, r.y + r.h * t.rect.pivot.y);
  }
  // An obstacle dropped on the agent: the agent's own contact kills it at the next fixed step.
  void DropObstacleOn(SceneObject& agent) {
    SceneObject& o = rt->CreateObject("Obstacle");
    o.tag = "Obstacle";
    o.transform().SetPosition(agent.transform().position());
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(0.2f);
  }
  // An enemy body hit by a bullet where it stands.
  void ShootEnemyAt(const Vec3& where) {
    SceneObject& root = rt->CreateObject("EnemyRoot");
    root.transform().SetPosition(where);
    SceneObject& body = rt->CreateObject("Body", &root.transform());
    body.tag = "Enemy";
    body.AddComponent<CapsuleCollider>().isTrigger = true;
    body.AddComponent<EnemyDetection>();
    SceneObject& bullet = rt->CreateObject("Bullet");
    bullet.tag = "Bullet";
    bullet.transform().SetPosition(where);
    bullet.AddComponent<SphereCollider>().isTrigger = true;
  }
  std::vector<ScorePopup*> Popups() { return rt->FindObjectsOfType<ScorePopup>(); }
};

TEST_F(FeelScene, CountShowsTheLiveAgentsOverTheCrowdAndFollowsItOnScreen) {
  frames->Run(1);
  const Text* text = Obj("/Canvas/Hud/CrowdCount/Bubble").GetComponent<Text>();
  EXPECT_EQ(text->text, "5");
  EXPECT_EQ(count->shownCount(), 5);
  Vec2 at = PivotPixel(count->transform());
  Vec2 expected = ExpectedLabelPixel();
  EXPECT_NEAR(at.x, expected.x, 0.5f);
  EXPECT_NEAR(at.y, expected.y, 0.5f);
  {
    Vec3 sum(0.0f);
    for (SceneObject* a : LiveAgents()) sum += a->transform().position();
    Vec2 feet;
    ASSERT_TRUE(CameraProjection::WorldToScreen(sum / 5.0f, feet));
    EXPECT_GT(at.y, feet.y + 20.0f) << "over the agents, not on them";
  }

  // Drag the crowd sideways: the label goes with it.
  const Vec2 before = at;
  frames->Drag(100, 300, 20);
  frames->Run(5);
  at = PivotPixel(count->transform());
  expected = ExpectedLabelPixel();
  EXPECT_NEAR(at.x, expected.x, 0.5f);
  EXPECT_NEAR(at.y, expected.y, 0.5f);
  EXPECT_GT(std::fabs(at.x - before.x), 20.0f);

  // Run down the road: the camera eases after the holder and the label stays over the crowd as drawn.
  GameManager::instance->StartButton();
  frames->Run(90);
  at = PivotPixel(count->transform());
  expected = ExpectedLabelPixel();
  EXPECT_NEAR(at.x, expected.x, 0.5f);
  EXPECT_NEAR(at.y, expected.y, 0.5f);

  // Two agents die: the number drops in the same frame's label, the bubble stays.
  auto agents = LiveAgents();
  DropObstacleOn(*agents[0]);
  DropObstacleOn(*agents[1]);
  frames->Run(2);
  EXPECT_EQ(text->text, "3");
  EXPECT_TRUE(text->gameObject().activeSelf());
}

TEST_F(FeelScene, CountHidesWhenTheCrowdIsGone) {
  for (SceneObject* a : LiveAgents()) Crawd::instance->RemoveAgent(*a);
  frames->Run(1);
  EXPECT_EQ(count->shownCount(), 0);
  EXPECT_FALSE(Obj("/Canvas/Hud/CrowdCount/Bubble").activeSelf());
  // The anchor itself keeps running, so a recruit brings the bubble back.
  SceneObject& recruit = Instantiate(*agentTemplate, &Crawd::instance->transform());
  Crawd::instance->AddAgent(recruit);
  frames->Run(1);
  EXPECT_TRUE(Obj("/Canvas/Hud/CrowdCount/Bubble").activeSelf());
  EXPECT_EQ(Obj("/Canvas/Hud/CrowdCount/Bubble").GetComponent<Text>()->text, "1");
}

TEST_F(FeelScene, ProgressBarFollowsTheRoadCovered) {
  const Image* fill = Obj("/Canvas/Hud/Progress").GetComponent<Image>();
  const FloatValue* bar = Obj("/Canvas/Hud/Progress").GetComponent<BarFillUI>();
  EXPECT_FLOAT_EQ(bar->value(), 0.0f);
  GameManager::instance->StartButton();
  float last = 0.0f;
  for (int step = 0; step < 6; ++step) {
    frames->Run(30);
    EXPECT_FLOAT_EQ(bar->value(), holder->timer);
    EXPECT_FLOAT_EQ(fill->fillAmount(), holder->timer);
    EXPECT_GT(bar->value(), last);
    last = bar->value();
  }
  // 3 s at 5 units/s on a 40-unit road.
  EXPECT_NEAR(bar->value(), 15.0f / 40.0f, 0.02f);
  frames->Run(600);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
}

TEST_F(FeelScene, AnAgentDeathShakesTheCameraOnceAndSoundsOnce) {
  capture->Clear();
  auto agents = LiveAgents();
  DropObstacleOn(*agents[0]);
  DropObstacleOn(*agents[1]);  // same fixed step: one shake, one sound
  frames->Run(2);
  EXPECT_EQ(capture->CountOf("agentLost"), 1);
  EXPECT_TRUE(shake->isShaking());
  EXPECT_EQ(LiveAgents().size(), 3u);

  // The offset wobbles within the strength, fades, and is exactly zero once the shake is over.
  float early = 0.0f, late = 0.0f;
  const int total = static_cast<int>(std::ceil(shake->duration * 60.0f)) + 2;
  for (int i = 0; i < total; ++i) {
    frames->Run(1);
    const float m = Magnitude(shake->offset());
    EXPECT_LE(m, shake->strength + 1e-5f);
    EXPECT_EQ(CameraProjection::shakeOffset(), shake->offset());
    if (i < total / 3) early = std::max(early, m);
    if (i >= 2 * total / 3) late = std::max(late, m);
  }
  EXPECT_GT(early, 0.1f);
  EXPECT_LT(late, early * 0.5f);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_EQ(shake->offset(), Vec3(0.0f));
  EXPECT_EQ(CameraProjection::shakeOffset(), Vec3(0.0f));

  // The camera is where the follow puts it: the same as a run that never shook.
  const VirtualCamera* cam = Obj("/Game/Cam").GetComponent<VirtualCamera>();
  EXPECT_EQ(cam->offset, Vec3(0, 9, -10));
  EXPECT_EQ(Obj("/Game/Cam").transform().position(), Vec3(0.0f));
  frames->Run(120);
  CameraPose target;
  ASSERT_TRUE(CameraProjection::Target(target));
  EXPECT_NEAR(Distance(CameraProjection::Drawn().position, target.position), 0.0f, 1e-3f);
}

TEST_F(FeelScene, ShakesInAQuickRowDoNotPileUp) {
  for (int i = 0; i < 10; ++i) {
    shake->Shake();
    frames->Run(1);
    EXPECT_LE(Magnitude(shake->offset()), shake->strength + 1e-5f);
  }
  shake->ShakeWith(0.1f);  // weaker than what is left: the stronger one goes on
  frames->Run(1);
  EXPECT_GT(Magnitude(shake->offset()) + 1e-6f, 0.0f);
  frames->Run(60);
  EXPECT_EQ(CameraProjection::shakeOffset(), Vec3(0.0f));
  // Switched off mid-shake, it leaves no offset behind.
  shake->Shake();
  frames->Run(2);
  shake->SetEnabled(false);
  EXPECT_EQ(CameraProjection::shakeOffset(), Vec3(0.0f));
}

TEST_F(FeelScene, AKillPopsUpItsPointsOverTheEnemyThenRisesFadesAndGoes) {
  const Vec3 where(1.0f, 0.0f, 8.0f);
  ShootEnemyAt(where);
  frames->Run(1);
  auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  ScorePopup* p = popups[0];
  Ref<SceneObject> handle = p->gameObject().ref();
  EXPECT_EQ(p->transform().parent(), &Obj("/Canvas/Hud/Popups").transform());
  const Text* text = p->GetComponent<Text>();
  EXPECT_EQ(text->text, "+1");
  Vec2 anchor;
  ASSERT_TRUE(CameraProjection::WorldToScreen(where + Vec3(0, 1.8f, 0), anchor));
  EXPECT_NEAR(Distance(p->anchor(), where + Vec3(0, 1.8f, 0)), 0.0f, 1e-4f);

  frames->Run(1);
  const Vec2 first = PivotPixel(p->transform());
  EXPECT_NEAR(first.x, anchor.x, 1.0f);
  EXPECT_GT(text->fontSize, 40.0f) << "it pops in larger";
  frames->Run(15);
  const Vec2 later = PivotPixel(p->transform());
  EXPECT_GT(later.y, first.y + 10.0f) << "it rises";
  EXPECT_FLOAT_EQ(text->fontSize, 40.0f);
  EXPECT_LT(text->color.a, 1.0f) << "fading near its end";
  frames->Run(20);
  EXPECT_FALSE(handle) << "gone after its lifetime";
}

TEST_F(FeelScene, OneEnemyDeathOnePopupAndNoneWhileTheHudIsHidden) {
  int deaths = 0;
  int points = 0;
  SceneObject& listener = rt->CreateObject("Listener");
  auto& anyComponent = listener.AddComponent<CrowdCountLabel>();  // only for its life
  anyComponent.SetEnabled(false);
  EnemyDetection::OnEnemyDied.Subscribe(anyComponent.GetLifetime(), [&](Vec3, int p) {
    ++deaths;
    points += p;
  });
  // Two bullets in one enemy: one death.
  ShootEnemyAt(Vec3(0, 0, 6));
  SceneObject& second = rt->CreateObject("Bullet2");
  second.tag = "Bullet";
  second.transform().SetPosition(Vec3(0, 0, 6));
  second.AddComponent<SphereCollider>().isTrigger = true;
  frames->Run(1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(points, 1);
  EXPECT_EQ(Popups().size(), 1u);

  Obj("/Canvas/Hud").SetActive(false);
  ShootEnemyAt(Vec3(2, 0, 6));
  frames->Run(1);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(Popups().size(), 0u) << "the earlier one is hidden with its page and none was added";
  EXPECT_EQ(rt->FindObjectsOfType<ScorePopup>(true).size(), 1u);
}

TEST_F(FeelScene, AnAgentKilledTwiceInAFrameDiesOnce) {
  std::vector<Vec3> died;
  SceneObject& listener = rt->CreateObject("Listener");
  auto& life = listener.AddComponent<CrowdCountLabel>();
  life.SetEnabled(false);
  Crawd::OnAgentDied.Subscribe(life.GetLifetime(), [&](Vec3 p) { died.push_back(p); });
  SceneObject& agent = *LiveAgents()[2];
  const Vec3 at = agent.transform().position();
  Crawd::instance->RemoveAgent(agent);
  Crawd::instance->RemoveAgent(agent);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(died[0], at);
  // Something that is not in the crowd does not die as an agent.
  SceneObject& stranger = rt->CreateObject("Stranger");
  Crawd::instance->RemoveAgent(stranger);
  EXPECT_EQ(died.size(), 1u);
}

}  // namespace
