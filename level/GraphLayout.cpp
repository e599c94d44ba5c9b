#include "level/GraphLayout.h"

#include <cmath>
#include <vector>

#include "level/Node.h"
#include "level/NodeSerialisableObject.h"
#include "platform/scene/SceneObject.h"

using Game::Traffic::Node;

namespace {

bool CheckCommon(NodeSerialisableObject& graph, float spacing, std::string& error) {
  if (!graph.nodePrefab || !graph.nodePrefab->GetComponent<Node>()) {
    error = "the graph's nodePrefab is missing or carries no Game.Traffic.Node";
    return false;
  }
  if (!std::isfinite(spacing) || spacing <= 0.0f) {
    error = "the spacing must be a positive number";
    return false;
  }
  return true;
}

// The strip draws its own numbers so that laying out a graph leaves the game's generator alone.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

bool GraphLayout::ParseKind(const std::string& text, Kind& kind) {
  if (text == "grid")
    kind = Kind::Grid;
  else if (text == "strip")
    kind = Kind::Strip;
  else
    return false;
  return true;
}

bool GraphLayout::Build(NodeSerialisableObject& graph, Kind kind, int size, float spacing, uint64_t seed,
                        std::string& error) {
  return kind == Kind::Grid ? Grid(graph, size, size, spacing, error) : Strip(graph, size, spacing, seed, error);
}

bool GraphLayout::Grid(NodeSerialisableObject& graph, int width, int depth, float spacing, std::string& error) {
  if (!CheckCommon(graph, spacing, error)) return false;
  if (width < 1 || depth < 1 || width * static_cast<int64_t>(depth) < 2 ||
      width * static_cast<int64_t>(depth) > kMaxNodes) {
    error = "a grid needs between 2 and " + std::to_string(kMaxNodes) + " nodes";
    return false;
  }
  std::vector<Node*> made;
  made.reserve(static_cast<size_t>(width) * static_cast<size_t>(depth));
  for (int z = 0; z < depth; ++z) {
    for (int x = 0; x < width; ++x) {
      // Each row starts a new chain; the node-creation command links it to its left neighbour.
      if (x == 0) graph.selectNode.Reset();
      Node* n = graph.CreatNode(eng::Vec3(static_cast<float>(x) * spacing, 0.0f, static_cast<float>(z) * spacing));
      if (!n) {
        error = "node creation failed";
        return false;
      }
      if (z > 0) {
        Node* below = made[static_cast<size_t>(z - 1) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        n->AddConnection(*below);
        below->AddConnection(*n);
      }
      made.push_back(n);
    }
  }
  graph.selectNode.Reset();
  return true;
}

bool GraphLayout::Strip(NodeSerialisableObject& graph, int count, float spacing, uint64_t seed, std::string& error) {
  if (!CheckCommon(graph, spacing, error)) return false;
  if (count < 2 || count > kMaxNodes) {
    error = "a strip needs between 2 and " + std::to_string(kMaxNodes) + " nodes";
    return false;
  }
  uint64_t state = seed;
  // Headings alternate between forward (+z) and one sideways direction chosen once, so every step moves
  // forward or to that side: the strip can never come back onto itself.
  const int side = (SplitMix(state) & 1u) ? 1 : -1;
  int x = 0, z = 0;
  bool sideways = false;
  int run = 0;
  graph.selectNode.Reset();
  for (int i = 0; i < count; ++i) {
    if (!graph.CreatNode(eng::Vec3(static_cast<float>(x) * spacing, 0.0f, static_cast<float>(z) * spacing))) {
      error = "node creation failed";
      return false;
    }
    // Runs of 1 to 4 links, then a right-angle turn.
    if (run <= 0) {
      run = 1 + static_cast<int>(SplitMix(state) % 4u);
      if (i > 0) sideways = !sideways;
    }
    --run;
    if (sideways)
      x += side;
    else
      ++z;
  }
  graph.selectNode.Reset();
  return true;
}
