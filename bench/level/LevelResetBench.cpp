// The cost of one level reset on the level side: a new route, its road path and node times, and the track
// refilled (with the previous track's objects removed at the end of the frame). It must fit well inside a
// 60 Hz frame on the default graph; the 10,000-node graph shows how it grows with the graph and the route.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "level/GraphLayout.h"
#include "level/NodeSerialisableObject.h"
#include "level/NodesPath.h"
#include "level/Spawner.h"
#include "paths/PathReload.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Runtime.h"

namespace {

struct Level {
  Level(int side, int nodesLoop) {
    eng::Log::SetConsoleEnabled(false);  // the route generator logs every step
    eng::Random::InitState(2024);
    eng::SceneObject& prefab = rt.CreateDormantObject("NodePrefab");
    prefab.AddComponent<Game::Traffic::Node>();
    auto& graph = rt.CreateObject("Graph").AddComponent<NodeSerialisableObject>();
    graph.nodePrefab = prefab.ref();
    std::string error;
    if (!GraphLayout::Grid(graph, side, side, 30.0f, error)) std::abort();

    spawner = &rt.CreateObject("Spawner").AddComponent<Spawner>();
    spawner->_wall = rt.CreateDormantObject("Wall").ref();
    spawner->_enjured = rt.CreateDormantObject("Enjured").ref();
    spawner->_obsticale = {rt.CreateDormantObject("Obstacle").ref()};
    spawner->_weapons = {rt.CreateDormantObject("Ak").ref(), rt.CreateDormantObject("Rocket").ref()};
    spawner->densityObsticalesAmount = 0.04f;
    spawner->weaponDensity = 0.02f;
    spawner->roadWidth = 1.5f;

    eng::SceneObject& road = rt.CreateObject("Road");
    auto& reload = road.AddComponent<PathReload>();
    reload.max_AngleError = 0.3f;
    reload.min_VertexDst = 0.1f;
    route = &road.AddComponent<NodesPath>();
    route->nodeSerialisable = eng::Ref<NodeSerialisableObject>(&graph);
    route->spawner = eng::Ref<Spawner>(spawner);
    route->nodesLoop = nodesLoop;
    route->pointToAdd = 4;
    rt.Frame(1.0 / 60.0);  // the start-up builds the first level
  }

  eng::Runtime rt;
  Spawner* spawner = nullptr;
  NodesPath* route = nullptr;
};

void LevelReset(benchmark::State& state, int side, int nodesLoop) {
  Level level(side, nodesLoop);
  size_t routeNodes = 0, placed = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    level.route->ResetRoute();
    level.rt.Frame(1.0 / 60.0);  // removes the previous track
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    routeNodes += level.route->_randomNodes.size();
    placed += level.spawner->_obsticalesList.size() + level.spawner->_enjuredPlayers.size() +
              level.spawner->_weaponsCollected.size();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["routeNodes"] = static_cast<double>(routeNodes) / n;
  state.counters["objectsPlaced"] = static_cast<double>(placed) / n;
  // The share of a 60 Hz frame that one reset takes.
  state.counters["frameShare60Hz"] = seconds / n * 60.0;
}

// The default game graph: 8 x 8 nodes, routes of up to 12.
BENCHMARK_CAPTURE(LevelReset, DefaultGrid8x8_Route12, 8, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelReset, Grid100x100_Route60, 100, 60)->Unit(benchmark::kMillisecond);

}  // namespace
