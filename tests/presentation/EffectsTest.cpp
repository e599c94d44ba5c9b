// Effects: the burst of a flash or hit, and the default game's effect templates, which must show something
// and remove themselves.
#include <gtest/gtest.h>

#include "game/Crawd.h"
#include "game/GameManager.h"
#include "platform/anim/CharacterModel.h"
#include "platform/data/SceneLoader.h"
#include "platform/fx/Particles.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "platform/storage/SettingsStore.h"
#include "presentation/AutoDestroy.h"
#include "presentation/EffectPulse.h"
#include "presentation/GameEffects.h"
#include "presentation/ParticleBurst.h"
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

// A runtime with the particles stepped (as the game's GameEffects steps them) and cleared between tests.
struct ParticleScene : ::testing::Test {
  Runtime rt;
  test::FrameDriver frames{rt};
  void SetUp() override {
    Particles::Get().Clear();
    rt.CreateObject("Effects").AddComponent<GameEffects>();
  }
  void TearDown() override {
    Particles::Get().Clear();
    SettingsStore::DeleteKey("ReducedMotion");
  }
  SceneObject& Template(const std::string& name) {
    LoadResult r = SceneLoader::LoadTemplateFile(test::SourcePath("assets/templates/" + name));
    EXPECT_TRUE(r.ok) << name << ": " << r.Message();
    _kept.push_back(std::move(r));
    return *_kept.back().roots.at(0);
  }
  std::vector<LoadResult> _kept;
};

TEST_F(ParticleScene, EveryShippedEffectEmitsThenRemovesItselfAndItsParticlesGo) {
  for (const char* name : {"fx_muzzle.json", "fx_impact.json", "fx_die.json", "fx_break.json", "fx_heal.json",
                           "fx_enemy_fall.json", "fx_pickup.json", "fx_confetti.json"}) {
    SCOPED_TRACE(name);
    const SceneObject& tpl = Template(name);
    const auto* burst = tpl.GetComponent<ParticleBurst>();
    ASSERT_NE(burst, nullptr) << "emits nothing";
    const uint64_t before = Particles::Get().emitted();
    Ref<SceneObject> fx = Instantiate(tpl, Vec3(0.0f), QuatIdentity()).ref();
    frames.Run(2);
    EXPECT_GT(Particles::Get().emitted(), before);
    EXPECT_GT(Particles::Get().Live(), 0) << "nothing shows";
    frames.RunSeconds(burst->bursts * burst->interval + 0.1);
    EXPECT_FALSE(fx) << "still there";
    frames.RunSeconds(4.0);
    EXPECT_EQ(Particles::Get().Live(), 0) << "particles outlive their life";
  }
}

TEST_F(ParticleScene, ATracerRidesWithItsBulletAndLeavesTheBulletAlone) {
  SceneObject& bullet = rt.CreateObject("Bullet");
  bullet.AddComponent<Rigidbody>().velocity = Vec3(0.0f, 0.0f, 50.0f);
  auto& tracer = bullet.AddComponent<ParticleBurst>();
  tracer.count = 1;
  tracer.speed = 0.0f;
  tracer.alongVelocity = true;
  tracer.removeObject = false;
  frames.Run(1);
  ASSERT_EQ(Particles::Get().Live(), 1);
  EXPECT_EQ(Particles::Get().live()[0].velocity, Vec3(0.0f, 0.0f, 50.0f));
  EXPECT_FALSE(tracer.enabled()) << "a spent tracer still costs the bullet its frames";
  frames.Run(3);
  EXPECT_TRUE(bullet.activeSelf());
}

TEST_F(ParticleScene, ReducedMotionThinsOutFlashesAndConfetti) {
  struct Case {
    const char* file;
    int shots;
  };
  for (const Case c : {Case{"fx_muzzle.json", 100}, Case{"fx_confetti.json", 2}}) {
    SCOPED_TRACE(c.file);
    const SceneObject& tpl = Template(c.file);
    const auto count = [&](int reduced) {
      SettingsStore::SetInt("ReducedMotion", reduced);
      Particles::Get().Clear();
      const uint64_t before = Particles::Get().emitted();
      for (int i = 0; i < c.shots; ++i) Instantiate(tpl, Vec3(0.0f), QuatIdentity());
      frames.RunSeconds(2.0);
      return static_cast<double>(Particles::Get().emitted() - before);
    };
    const double full = count(0), reduced = count(1);
    const float keep = tpl.GetComponent<ParticleBurst>()->reducedMotionKeep;
    ASSERT_LT(keep, 1.0f) << "reduced motion keeps the whole effect";
    EXPECT_GT(full, 0.0);
    EXPECT_LT(reduced, full * 0.6) << "reduced motion shows nearly as much";
    EXPECT_GT(reduced, 0.0) << "reduced motion is no effect at all";
  }
}

TEST_F(ParticleScene, TheFullPoolDropsNewParticlesAndNeverGrows) {
  const size_t reserved = Particles::Get().Reserved();
  Particle p;
  p.life = 10.0f;
  for (int i = 0; i < Particles::kCapacity + 50; ++i) Particles::Get().Emit(p);
  EXPECT_EQ(Particles::Get().Live(), Particles::kCapacity);
  EXPECT_EQ(Particles::Get().Reserved(), reserved);
  GameManager::OnGameReset.Invoke();  // a new level starts clean
  EXPECT_EQ(Particles::Get().Live(), 0);
}

// However slow the frames, a particle shows in at least one of them: a flash shorter than a frame is drawn
// once, half-way through its life, then goes; at 30 frames a second and faster nothing changes.
TEST_F(ParticleScene, AParticleShorterThanAFrameIsStillDrawnOnce) {
  struct Case {
    float dt, ageAfterFirst;
  };
  for (const Case c : {Case{0.2f, 0.04f}, Case{1.0f / 30.0f, 1.0f / 30.0f}, Case{1.0f / 144.0f, 1.0f / 144.0f}}) {
    SCOPED_TRACE(c.dt);
    Particles::Get().Clear();
    Particle flash;
    flash.life = 0.08f;
    ASSERT_TRUE(Particles::Get().Emit(flash));
    Particles::Get().Step(c.dt);
    ASSERT_EQ(Particles::Get().Live(), 1);
    EXPECT_NEAR(Particles::Get().live()[0].age, c.ageAfterFirst, 1e-6f);
    for (int i = 0; i < 20 && Particles::Get().Live() > 0; ++i) Particles::Get().Step(c.dt);
    EXPECT_EQ(Particles::Get().Live(), 0) << "it never went";
  }
}

// A lost agent's body: made where the agent stood, it falls (struck, down on its back, sinking) and goes after
// its time; a reset takes the ones still falling.
TEST_F(ParticleScene, ALostAgentsBodyFallsThenGoesAndAResetTakesItAtOnce) {
  SceneObject& body = Template("fx_agent_fall.json");
  GameEffects& fx = *rt.FindObjectsOfType<GameEffects>().at(0);
  fx.agentFall = body.ref();
  auto bodies = [&] {
    std::vector<CharacterModel*> out;
    for (CharacterModel* m : rt.FindObjectsOfType<CharacterModel>())
      if (m->transform().parent() && m->transform().parent()->gameObject().name == "AgentFall") out.push_back(m);
    return out;
  };
  const Vec3 where(1.0f, 0.0f, 7.0f);
  Crawd::OnAgentDied.Invoke(where);
  ASSERT_EQ(bodies().size(), 1u);
  EXPECT_EQ(bodies()[0]->transform().parent()->position(), where);
  frames.Run(30);  // half a second: well into the fall
  ASSERT_EQ(bodies().size(), 1u);
  const CharacterSample fall = bodies()[0]->Sample();
  EXPECT_EQ(fall.pose, CharacterPoseKind::Dead);
  EXPECT_NEAR(fall.poseTime, 0.5f, 0.05f);
  const float life = body.GetComponent<AutoDestroy>()->time;
  frames.Run(static_cast<int>(life * 60.0f) - 32);
  EXPECT_EQ(bodies().size(), 1u) << "gone before its fall ends";
  frames.Run(4);
  EXPECT_TRUE(bodies().empty()) << "still there after its time";

  // Two lost at once, then a reset while they fall: nothing of them is left.
  Crawd::OnAgentDied.Invoke(where);
  Crawd::OnAgentDied.Invoke(where + Vec3(0.5f, 0.0f, 0.0f));
  frames.Run(10);
  ASSERT_EQ(bodies().size(), 2u);
  GameManager::OnGameReset.Invoke();
  frames.Run(1);
  EXPECT_TRUE(bodies().empty());
  // Without a body template, a loss makes none.
  fx.agentFall.Reset();
  Crawd::OnAgentDied.Invoke(where);
  EXPECT_TRUE(bodies().empty());
}

}  // namespace
