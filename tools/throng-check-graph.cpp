// throng-check-graph: loads a scene file without playing it and checks each road node graph in it with the
// graph container's two context-menu checks ("Check If Node Correct", "Check If Node Copie").
//
//   throng-check-graph [--strict] SCENE.json
//
// Prints the checks' lines, then warnings about links the game copes with but that are probably mistakes.
// Exit status: 0 clean, 1 faults found (or warnings, with --strict), 2 the file could not be checked.
#include <cstdio>
#include <string>
#include <vector>

#include "level/GraphCheck.h"
#include "level/NodeSerialisableObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace {

void Usage() { std::fprintf(stderr, "usage: throng-check-graph [--strict] SCENE.json\n"); }

void CollectGraphs(eng::SceneObject& o, std::vector<NodeSerialisableObject*>& out) {
  for (NodeSerialisableObject* g : o.GetComponents<NodeSerialisableObject>()) out.push_back(g);
  for (eng::Transform* child : o.transform().children()) CollectGraphs(child->gameObject(), out);
}

}  // namespace

int main(int argc, char** argv) {
  bool strict = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--strict") {
      strict = true;
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "throng-check-graph: unknown option '%s'\n", arg.c_str());
      Usage();
      return 2;
    } else if (path.empty()) {
      path = arg;
    } else {
      std::fprintf(stderr, "throng-check-graph: one scene file at a time\n");
      return 2;
    }
  }
  if (path.empty()) {
    Usage();
    return 2;
  }

  eng::Log::SetConsoleEnabled(false);
  eng::Runtime rt;
  rt.isPlaying = false;
  eng::LoadResult loaded = eng::SceneLoader::LoadSceneFileDormant(path);
  if (!loaded.ok) {
    std::fprintf(stderr, "throng-check-graph: cannot load %s:\n%s", path.c_str(), loaded.Message().c_str());
    return 2;
  }
  for (const std::string& w : loaded.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());

  std::vector<NodeSerialisableObject*> graphs;
  for (eng::SceneObject* root : loaded.roots) CollectGraphs(*root, graphs);
  if (graphs.empty()) {
    std::fprintf(stderr, "throng-check-graph: %s has no NodeSerialisableObject (no road node graph to check)\n",
                 path.c_str());
    return 2;
  }

  int faults = 0, warnings = 0;
  for (NodeSerialisableObject* graph : graphs) {
    const GraphReport report = GraphCheck::Run(*graph);
    std::printf("%s: %d nodes, %d links\n", graph->gameObject().Path().c_str(), report.nodes, report.links);
    for (const std::string& line : report.faultLines) std::printf("%s\n", line.c_str());
    for (const std::string& line : report.warningLines) std::printf("warning: %s\n", line.c_str());
    faults += report.faults;
    warnings += report.warnings;
  }
  std::printf("%d fault%s, %d warning%s\n", faults, faults == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
  return faults > 0 || (strict && warnings > 0) ? 1 : 0;
}
