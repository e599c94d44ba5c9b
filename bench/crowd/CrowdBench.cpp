// The default game with crowds of hundreds: the level started, the crowd grown through Crawd.AddAgent, the
// guns firing as the game fires them, the default enemy stream (or a larger standing population topped up
// to the row's count). Each row times simulated frames at 60 frames a second and reports the median and
// 90th percentile, the live bullets, the contact pairs and, between agent rows, the growth exponent
// log(t2 / t1) / log(n2 / n1).
//
//   bench_crowd                       # every row, then the table (CrowdTable) as markdown
//   THRONG_CONTACT_FILTER=off bench_crowd   # the same with every pair built, as without filtering
//
// Agents lost to obstacles and attacks are replaced between frames, outside the timing, so a row keeps its
// crowd; the enemy rows top their enemies up the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "combat/Bulet.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemySpawner.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
// The guns fire once the first enemies are well along the road (about 9 s in); two seconds later the
// bullets in flight are at their steady count.
constexpr float kFiringFrom = 10.0f;
constexpr int kSettleFrames = 120;
constexpr int kMaxWaitFrames = 3000;
constexpr int kTimedFrames = 180;
constexpr int kSampleEvery = 10;
const bool gFilter =
    !(std::getenv("THRONG_CONTACT_FILTER") && std::strcmp(std::getenv("THRONG_CONTACT_FILTER"), "off") == 0);

struct Row {
  int agents = 0;
  int enemies = 0;                 // 0: the default stream
  double median = 0.0, p90 = 0.0;  // wall
  double cpuMedian = 0.0, cpuP90 = 0.0;
  double bullets = 0.0, pairs = 0.0, liveEnemies = 0.0;
};
std::vector<Row> gRows;

class CrowdLevel {
 public:
  CrowdLevel(int agents, int enemies) : _agents(agents), _enemies(enemies) {
    eng::Log::SetConsoleEnabled(false);
    eng::SettingsStore::UseMemory();
    eng::SettingsStore::DeleteAll();
    eng::Random::InitState(7);
    eng::AdKitSim::Reset();
    _rt.physics().filterContacts = gFilter;
    _ok = eng::SceneLoader::LoadSceneFile(eng::AssetsFolder() + "/scenes/Game.json").ok;
    if (!_ok) return;
    for (int i = 0; i < 10; ++i) _rt.Frame(kDt);  // start-up: route, track, crowd
    _template = _rt.TemplateStore().FindByPath("Agent");
    _spawner = _rt.FindObjectOfType<EnemySpawner>();
    _ok = _template && _spawner && Crawd::instance && GameManager::instance;
    if (!_ok) return;
    GameManager::instance->StartButton();
    TopUp();
  }

  bool ok() const { return _ok; }

  // Wall and thread CPU milliseconds of one frame. On a shared machine the CPU time is the steadier
  // measure of the work; the wall time is what a player waits.
  std::pair<double, double> TimedFrame() {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuMs();
    _rt.Frame(kDt);
    const double cpu = ThreadCpuMs() - cpu0;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    TopUp();
    return {ms, cpu};
  }
  static double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }

  int liveBullets() const {
    int n = 0;
    for (const Bulet* b : _rt.FindObjectsOfType<Bulet>()) n += b->gameObject().isDestroyPending() ? 0 : 1;
    return n;
  }
  size_t pairs() { return _rt.physics().contactCount(); }
  int liveEnemies() const { return static_cast<int>(_spawner->enemies.size()); }

 private:
  void TopUp() {
    Crawd& crowd = *Crawd::instance;
    int live = 0;
    for (const auto& a : crowd.allPlayers) live += a ? 1 : 0;
    for (; live < _agents; ++live) {
      eng::SceneObject& a = _rt.Instantiate(*_template, crowd.transform().position(), crowd.transform().rotation());
      crowd.AddAgent(a);
    }
    if (_enemies > 0 && liveEnemies() < _enemies) _spawner->InstEnemiesInDie(_enemies - liveEnemies());
  }

  eng::Runtime _rt;
  int _agents, _enemies;
  bool _ok = false;
  eng::SceneObject* _template = nullptr;
  EnemySpawner* _spawner = nullptr;
};

void CrowdFrame(benchmark::State& state) {
  Row row;
  row.agents = static_cast<int>(state.range(0));
  row.enemies = static_cast<int>(state.range(1));
  std::vector<double> times, cpuTimes;
  double bullets = 0.0, pairs = 0.0, enemies = 0.0;
  for (auto _ : state) {
    CrowdLevel level(row.agents, row.enemies);
    if (!level.ok()) {
      state.SkipWithError("the default game did not load or has no crowd, agent template or spawner");
      return;
    }
    for (int i = 0; i < kMaxWaitFrames && EnemyFollower::maxEmenyDistance < kFiringFrom; ++i) level.TimedFrame();
    if (EnemyFollower::maxEmenyDistance < kFiringFrom) {
      state.SkipWithError("the guns never started firing");
      return;
    }
    for (int i = 0; i < kSettleFrames; ++i) level.TimedFrame();
    double total = 0.0;
    int samples = 0;
    for (int i = 0; i < kTimedFrames; ++i) {
      const auto [ms, cpu] = level.TimedFrame();
      total += ms;
      times.push_back(ms);
      cpuTimes.push_back(cpu);
      if (i % kSampleEvery) continue;  // counting walks the scene: a sample is enough
      bullets += level.liveBullets();
      pairs += static_cast<double>(level.pairs());
      enemies += level.liveEnemies();
      ++samples;
    }
    state.SetIterationTime(total / 1000.0 / kTimedFrames);
  }
  const double n = static_cast<double>(times.size()) / kSampleEvery;
  row.median = bench::Median(times);
  row.p90 = bench::Percentile(times, 0.9);
  row.cpuMedian = bench::Median(cpuTimes);
  row.cpuP90 = bench::Percentile(cpuTimes, 0.9);
  row.bullets = bullets / n;
  row.pairs = pairs / n;
  row.liveEnemies = enemies / n;
  bench::SetCounters(state, {{"median_ms", row.median},
                             {"p90_ms", row.p90},
                             {"cpu_median_ms", row.cpuMedian},
                             {"cpu_p90_ms", row.cpuP90},
                             {"bullets", row.bullets},
                             {"pairs", row.pairs},
                             {"enemies", row.liveEnemies}});
  gRows.push_back(row);
}

void CrowdTable(benchmark::State& state) {
  for (auto _ : state) {
  }
  std::printf(
      "\n| agents | enemies | live bullets | contact pairs | median ms | p90 ms | CPU median ms | CPU p90 ms | growth "
      "(CPU) |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  const Row* previous = nullptr;
  for (const Row& r : gRows) {
    std::string growth = "";
    if (previous && r.enemies == 0 && previous->enemies == 0 && r.agents != previous->agents) {
      char buf[32];
      std::snprintf(
          buf, sizeof buf, "N^%.2f",
          std::log(r.cpuMedian / previous->cpuMedian) / std::log(double(r.agents) / double(previous->agents)));
      growth = buf;
    }
    const std::string enemies =
        r.enemies ? std::to_string(r.enemies) : "stream (" + std::to_string(int(r.liveEnemies)) + ")";
    std::printf("| %d | %s | %.0f | %.0f | %.2f | %.2f | %.2f | %.2f | %s |\n", r.agents, enemies.c_str(), r.bullets,
                r.pairs, r.median, r.p90, r.cpuMedian, r.cpuP90, growth.c_str());
    if (r.enemies == 0) previous = &r;
  }
  std::fflush(stdout);
}

}  // namespace

BENCHMARK(CrowdFrame)
    ->ArgNames({"agents", "enemies"})
    ->Args({25, 0})
    ->Args({100, 0})
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({25, 100})
    ->Args({25, 1000})
    ->Args({25, 3000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdTable)->Iterations(1);
