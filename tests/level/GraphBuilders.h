#pragma once
// Small graphs built in code for the level tests.
#include <string>
#include <vector>

#include "level/Node.h"
#include "level/NodeSerialisableObject.h"
#include "platform/scene/Runtime.h"

namespace level_test {

using Game::Traffic::Node;

// A node template and a live graph container using it.
inline NodeSerialisableObject& MakeGraph(eng::Runtime& rt, const std::string& name = "Graph") {
  eng::SceneObject& prefab = rt.CreateDormantObject("NodePrefab");
  prefab.AddComponent<Node>();
  eng::SceneObject& root = rt.CreateObject(name);
  auto& graph = root.AddComponent<NodeSerialisableObject>();
  graph.nodePrefab = prefab.ref();
  return graph;
}

// Creates an unlinked node at p (selectNode cleared first).
inline Node& Isolated(NodeSerialisableObject& g, const eng::Vec3& p) {
  g.selectNode.Reset();
  return *g.CreatNode(p);
}

inline void Link(Node& a, Node& b) {
  a.AddConnection(b);
  b.AddConnection(a);
}

// w x h nodes `spacing` apart in the XZ plane, row by row, four-neighbour links both ways.
inline std::vector<Node*> Grid(NodeSerialisableObject& g, int w, int h, float spacing) {
  std::vector<Node*> nodes;
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      Node& n = Isolated(g, eng::Vec3(x * spacing, 0.0f, z * spacing));
      if (x > 0) Link(n, *nodes.back());
      if (z > 0) Link(n, *nodes[static_cast<size_t>((z - 1) * w + x)]);
      nodes.push_back(&n);
    }
  return nodes;
}

inline std::vector<std::string> Names(const std::vector<eng::Ref<Node>>& list) {
  std::vector<std::string> out;
  for (const auto& n : list) out.push_back(n ? n->gameObject().name : std::string("<dead>"));
  return out;
}

}  // namespace level_test
