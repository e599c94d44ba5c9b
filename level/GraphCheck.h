#pragma once
// Checks a road node graph for the faults the game cannot work with, for the command-line check tool.
// Faults are what the container's two context-menu checks report (run by their names, as the editor would);
// warnings are data the game copes with but that is probably not what the designer meant.
#include <string>
#include <vector>

class NodeSerialisableObject;

struct GraphReport {
  int nodes = 0;
  int links = 0;
  int faults = 0;
  int warnings = 0;
  std::vector<std::string> faultLines;    // the checks' own log lines
  std::vector<std::string> warningLines;  // "<node>: ..." descriptions
};

class GraphCheck {
 public:
  static GraphReport Run(NodeSerialisableObject& graph);
};
