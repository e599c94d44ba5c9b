#pragma once
// What the benchmark programs share: percentiles of timed samples, and a row of counters set in one call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace bench {

// The sample at fraction `q` (0..1) of the sorted samples, the median at 0.5; 0 when there are none.
inline double Percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<size_t>(q * static_cast<double>(samples.size()));
  return samples[std::min(samples.size() - 1, at)];
}

inline double Median(std::vector<double> samples) { return Percentile(std::move(samples), 0.5); }

// Sets each named counter of the benchmark's report.
inline void SetCounters(benchmark::State& state, std::initializer_list<std::pair<const char*, double>> counters) {
  for (const auto& [name, value] : counters) state.counters[name] = value;
}

}  // namespace bench
