// Whole levels of the default game played headless by the autoplay bot, as `throng --headless` plays them:
// how many game seconds pass per wall second (the aim is well over 100x real time), and the resident memory
// after each of 30 levels in a row (it must not grow level by level).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "game/RunDirector.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/app/Options.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

std::string GameScene() { return eng::AssetsFolder() + "/scenes/Game.json"; }

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One headless session of `levels` levels through the real pages; `afterLevel` runs as each level ends.
template <typename AfterLevel>
double PlayLevels(uint64_t seed, int levels, AfterLevel afterLevel) {
  eng::Log::SetConsoleEnabled(false);
  eng::SettingsStore::UseMemory();
  eng::SettingsStore::DeleteAll();
  eng::Random::InitState(seed);
  eng::AdKitSim::Reset();
  eng::AdKitSim::Options().autoCloseSeconds = 1.0f;
  eng::Runtime rt;
  const eng::LoadResult load = eng::SceneLoader::LoadSceneFile(GameScene());
  if (!load.ok) return -1.0;
  eng::Options options;
  options.headless = true;
  options.autoplay = true;
  options.levels = levels;
  RunDirector director;
  director.Begin(options);
  int seen = 0;
  const int maxFrames = static_cast<int>(levels * (RunDirector::kMaxLevelSeconds + 60.0) / kDt);
  for (int frame = 0; frame < maxFrames && !director.Finished(); ++frame) {
    director.BeforeFrame();
    rt.Frame(kDt);
    director.AfterFrame();
    if (director.levelsPlayed() > seen) afterLevel(++seen);
  }
  return director.Finished() && director.ExitCode() == 0 ? eng::Time::timeAsDouble() : -1.0;
}

void AutoplayedLevel(benchmark::State& state) {
  double simulated = 0.0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double seconds = PlayLevels(13, 1, [](int) {});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < 0.0) {
      state.SkipWithError("the level did not load or did not end");
      return;
    }
    simulated += seconds;
    ratios.push_back(seconds / wall);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["game_s"] = benchmark::Counter(simulated / static_cast<double>(state.iterations()));
  state.counters["x_real_time_median"] = ratios[ratios.size() / 2];
}
// Scene load included: that is what a headless run pays for every level it is asked to play alone.
BENCHMARK(AutoplayedLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

void ThirtyLevelsMemory(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> rss;
    const double seconds = PlayLevels(5, 30, [&](int) { rss.push_back(ResidentMegabytes()); });
    if (seconds < 0.0 || rss.size() != 30) {
      state.SkipWithError("30 levels did not complete");
      return;
    }
    // Least-squares slope of the resident size over the second half: the allocator's pools fill during the
    // first levels (the size settles near 15.4 MB by level 50 and stays there up to 90).
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = rss.size() / 2; i < rss.size(); ++i) {
      const double x = static_cast<double>(i), y = rss[i];
      n += 1;
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    state.counters["rss_after_1_MB"] = rss.front();
    state.counters["rss_after_30_MB"] = rss.back();
    state.counters["rss_peak_MB"] = *std::max_element(rss.begin(), rss.end());
    state.counters["growth_KB_per_level_16_30"] = slope * 1024.0;
    state.counters["game_s"] = seconds;
  }
}
BENCHMARK(ThirtyLevelsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
