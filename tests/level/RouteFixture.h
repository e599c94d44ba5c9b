#pragma once
// A route generator on its road object, over a graph built in code, with an optional track population.
#include <gtest/gtest.h>

#include "GraphBuilders.h"
#include "level/NodesPath.h"
#include "level/Spawner.h"
#include "paths/PathReload.h"
#include "paths/VertexPath.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/FrameDriver.h"

namespace level_test {

class RouteTest : public ::testing::Test {
 protected:
  // The generator is made outside play so that nothing builds before the test has set it up; tests then
  // call ResetRoute (the start-up) themselves, or Play() to let the engine run it.
  NodesPath& MakeGenerator(int nodesLoop, int pointToAdd) {
    rt.isPlaying = false;
    eng::SceneObject& road = rt.CreateObject("Road");
    road.AddComponent<PathReload>();
    NodesPath& np = road.AddComponent<NodesPath>();
    rt.isPlaying = true;
    np.Awake();  // what creation does in play: the instance, its PathReload, the reset subscription
    np.nodeSerialisable = eng::Ref<NodeSerialisableObject>(&graph);
    np.nodesLoop = nodesLoop;
    np.pointToAdd = pointToAdd;
    return np;
  }

  const VertexPath* RoadPath(const NodesPath& np) const {
    return np.pathReload() ? np.pathReload()->path().get() : nullptr;
  }

  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  NodeSerialisableObject& graph = MakeGraph(rt);
};

}  // namespace level_test
