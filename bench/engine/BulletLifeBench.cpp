// A bullet's whole life as a gun gives it, on the default game's bullet template: cloned at a muzzle and
// pushed, started, flown by the physics, ended by its timer with its impact effect, destroyed. Each row keeps
// about `live` bullets in flight (a crowd of 100 agents keeps about 1,500, one of 1,000 about 20,000) by firing
// live / 84 a frame (a bullet lives 1.2 s, then its effect 0.2 s, at 60 frames a second). The time of a frame
// over the bullets fired in it is what one bullet's life costs; its growth from row to row is what a bigger
// crowd adds to each bullet.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kLifeFrames = 84;

void BM_BulletLife(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  const int live = static_cast<int>(state.range(0));
  const int perFrame = live / kLifeFrames;
  Runtime rt;
  const LoadResult load = SceneLoader::LoadTemplateFile(AssetsFolder() + "/templates/bullet_ak.json");
  if (!load.ok || load.roots.empty()) {
    state.SkipWithError("the bullet template did not load");
    return;
  }
  const SceneObject& bullet = *load.roots.front();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spot(-200.0f, 200.0f), turn(0.0f, 360.0f);
  const auto fire = [&] {
    for (int i = 0; i < perFrame; ++i) {
      const Quat aim = Euler(0.0f, turn(rng), 0.0f);
      SceneObject& shot = rt.Instantiate(bullet, Vec3(spot(rng), 1.0f, spot(rng)), aim);
      shot.GetComponent<Rigidbody>()->AddImpulse(Rotate(aim, Axis::Forward) * 50.0f);
    }
  };
  for (int i = 0; i < 2 * kLifeFrames; ++i) {  // to the steady count, every buffer grown
    fire();
    rt.Frame(kDt);
  }
  for (auto _ : state) {
    fire();
    rt.Frame(kDt);
  }
  state.counters["objects"] = rt.liveObjectCount();
  state.counters["bullets_per_frame"] = perFrame;
  state.counters["ns_per_bullet"] = benchmark::Counter(static_cast<double>(state.iterations()) * perFrame * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletLife)->Arg(1500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
