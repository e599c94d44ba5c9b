// One whole frame of a busy scene: 2,000 objects with two components each (a collider and a behaviour),
// 500 of them trigger colliders run about by their behaviour, the rest standing still. Time per frame at
// the game's 60 frames a second (a fixed step in most frames) and with a fixed step in every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

constexpr int kObjects = 2000;
constexpr int kMoving = 500;
constexpr float kHalfArea = 40.0f;

int gHits = 0;

// A runner: goes straight on, turns back at the edge of the area, counts what it runs into.
class Runner : public Component {
 public:
  Vec3 velocity{0.0f};
  void Update() override {
    Vec3 p = transform().position() + velocity * Time::deltaTime();
    for (int k : {0, 2})
      if (p[k] < -kHalfArea || p[k] > kHalfArea) {
        velocity[k] = -velocity[k];
        p[k] = Clamp(p[k], -kHalfArea, kHalfArea);
      }
    transform().SetPosition(p);
  }
  void OnTriggerEnter(Collider&) override { ++gHits; }
};

// A standing obstacle with a little per-frame work, as enemies and pickups have.
class Obstacle : public Component {
 public:
  float phase = 0.0f;
  int hits = 0;
  void Update() override { phase = Repeat(phase + Time::deltaTime(), 1.0f); }
  void OnTriggerEnter(Collider&) override { ++hits; }
};

void BuildScene(Runtime& rt) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
  for (int i = 0; i < kObjects; ++i) {
    SceneObject& o = rt.CreateObject("o" + std::to_string(i));
    o.transform().SetPositionAndRotation({range(-kHalfArea, kHalfArea), range(0.0f, 2.0f), range(-kHalfArea, kHalfArea)},
                                         Euler(0.0f, range(0.0f, 360.0f), 0.0f));
    if (i % (kObjects / kMoving) == 0) {
      auto& c = o.AddComponent<SphereCollider>();
      c.radius = range(0.2f, 0.5f);
      c.isTrigger = true;
      const float a = range(0.0f, 2.0f * kPi);
      o.AddComponent<Runner>().velocity = Vec3(std::cos(a), 0.0f, std::sin(a)) * range(3.0f, 12.0f);
    } else {
      if (unit(rng) < 0.5f) {
        o.AddComponent<BoxCollider>().size = {range(0.5f, 2.5f), range(0.5f, 2.5f), range(0.5f, 2.5f)};
      } else {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = range(0.3f, 0.8f);
        c.height = range(1.5f, 3.0f);
      }
      o.AddComponent<Obstacle>();
    }
  }
}

void BM_Frame(benchmark::State& state) {
  const double dt = state.range(0) == 0 ? 1.0 / 60.0 : 0.02;
  Runtime rt;
  BuildScene(rt);
  for (int i = 0; i < 60; ++i) rt.Frame(dt);  // Start, first contacts, warm buffers
  gHits = 0;
  for (auto _ : state) rt.Frame(dt);
  state.counters["contacts"] = double(rt.physics().contactCount());
  state.counters["hits_per_frame"] = benchmark::Counter(double(gHits), benchmark::Counter::kAvgIterations);
  state.SetLabel(state.range(0) == 0 ? "60 fps" : "one fixed step per frame");
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
