// Costs of the road path: building it once per level, and the per-frame queries of every follower.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "paths/BezierPath.h"
#include "paths/VertexPath.h"

using eng::Vec3;

namespace {

// Road points as the route generator lays them: a staircase over a 20-unit grid whose bends are radius-5
// arcs of 11 points, cut to `count` points.
std::vector<Vec3> RoadPoints(int count) {
  std::vector<Vec3> points{Vec3(0.0f)};
  Vec3 node(0.0f), dir(0.0f, 0.0f, 1.0f);
  unsigned state = 12345u;
  bool left = true;
  while (static_cast<int>(points.size()) < count) {
    state = state * 1664525u + 1013904223u;
    const int cells = 1 + static_cast<int>((state >> 16) % 3);
    node += dir * (20.0f * cells);
    const Vec3 out = left ? Vec3(-dir.z, 0.0f, dir.x) : Vec3(dir.z, 0.0f, -dir.x);
    const Vec3 a = -dir * 5.0f, b = out * 5.0f, c = node + a + b;
    for (int s = 0; s <= 10; ++s) {
      // Quarter circle from node + a to node + b around c.
      const float t = s / 10.0f * eng::kPi * 0.5f;
      points.push_back(c - b * std::cos(t) - a * std::sin(t));
    }
    dir = out;
    left = !left;
  }
  points.resize(count);
  return points;
}

// An evenly sampled road with about `vertices` vertices.
std::unique_ptr<VertexPath> EvenRoad(int vertices) {
  const BezierPath bezier(RoadPoints(std::max(4, vertices / 4)));
  const VertexPath probe(bezier, PathTransform{});
  return std::make_unique<VertexPath>(bezier, PathTransform{}, probe.length / static_cast<float>(vertices - 1));
}

// Distances spread over the whole path in a scattered order, as many followers would ask.
std::vector<float> Distances(float length) {
  std::vector<float> d(4096);
  unsigned state = 99u;
  for (float& x : d) {
    state = state * 1664525u + 1013904223u;
    x = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * length;
  }
  return d;
}

void BM_BuildBezierPath2000(benchmark::State& state) {
  const std::vector<Vec3> points = RoadPoints(2000);
  for (auto _ : state) {
    BezierPath bezier(points, false, PathSpace::xyz);
    benchmark::DoNotOptimize(bezier.NumPoints());
  }
}
BENCHMARK(BM_BuildBezierPath2000)->Unit(benchmark::kMillisecond);

void BM_BuildVertexPath2000(benchmark::State& state) {
  const BezierPath bezier(RoadPoints(2000), false, PathSpace::xyz);
  int vertices = 0;
  for (auto _ : state) {
    VertexPath path(bezier, PathTransform{}, 0.3f, 0.0f);
    vertices = path.NumPoints();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_BuildVertexPath2000)->Unit(benchmark::kMillisecond);

void BM_GetPointAtDistance(benchmark::State& state) {
  const auto path = EvenRoad(static_cast<int>(state.range(0)));
  const std::vector<float> distances = Distances(path->length);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path->GetPointAtDistance(distances[i++ & 4095], EndOfPathInstruction::Stop));
  }
  state.counters["vertices"] = path->NumPoints();
}
BENCHMARK(BM_GetPointAtDistance)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_GetRotationAtDistance(benchmark::State& state) {
  const auto path = EvenRoad(static_cast<int>(state.range(0)));
  const std::vector<float> distances = Distances(path->length);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path->GetRotationAtDistance(distances[i++ & 4095], EndOfPathInstruction::Stop));
  }
  state.counters["vertices"] = path->NumPoints();
}
BENCHMARK(BM_GetRotationAtDistance)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_GetClosestTimeOnPath(benchmark::State& state) {
  const auto path = EvenRoad(1000);
  const std::vector<float> distances = Distances(path->length);
  std::vector<Vec3> queries;
  for (int k = 0; k < 256; ++k) queries.push_back(path->GetPointAtDistance(distances[k]) + Vec3(1.5f, 0.0f, -0.5f));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(path->GetClosestTimeOnPath(queries[i++ & 255]));
  state.counters["vertices"] = path->NumPoints();
}
BENCHMARK(BM_GetClosestTimeOnPath);

}  // namespace
