#pragma once
// Designer graphs laid out in code through the container's node-creation command, for the command-line
// tools, the tests and the benchmarks: a square grid, or a winding strip (a seeded staircase of straight
// runs and right-angle turns that never meets itself). Nodes lie in the XZ plane, `spacing` apart, linked
// both ways.
#include <cstdint>
#include <string>

class NodeSerialisableObject;

class GraphLayout {
 public:
  enum class Kind { Grid, Strip };

  static constexpr int kMaxNodes = 1000000;

  // `size` is the side of the grid (size x size nodes) or the node count of the strip. The container must
  // have a node template. False, with `error` saying why, when the options are unusable; then no node is made.
  static bool Build(NodeSerialisableObject& graph, Kind kind, int size, float spacing, uint64_t seed,
                    std::string& error);
  static bool Grid(NodeSerialisableObject& graph, int width, int depth, float spacing, std::string& error);
  static bool Strip(NodeSerialisableObject& graph, int count, float spacing, uint64_t seed, std::string& error);

  static bool ParseKind(const std::string& text, Kind& kind);
};
