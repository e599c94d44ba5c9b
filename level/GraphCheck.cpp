/*
 * Runs the graph's two built-in checks, then walks the node list itself for softer problems. The
 * built-in checks answer only through the log, so their lines are captured and sorted into faults
 * by their opening text or error level. The walk takes two passes: the first collects the listed
 * nodes and their paths, the second needs that complete set to judge links.
 */
#include "level/GraphCheck.h"

#include <map>
#include <set>

#include "level/Node.h"
#include "level/NodeSerialisableObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

using Game::Traffic::Node;

namespace {
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

GraphReport GraphCheck::Run(NodeSerialisableObject& graph) {
  GraphReport report;
  {
    // The capture lives only inside these braces, so it covers just the two operations.
    eng::LogCapture log;
    graph.CallOperation("Check If Node Correct");
    graph.CallOperation("Check If Node Copie");
    for (const eng::LogLine& l : log.Lines())
      if (StartsWith(l.text, "nodeLink !!") || StartsWith(l.text, "node Link Copie")) {
        report.faultLines.push_back(l.text);
      } else if (l.level == eng::LogLevel::Error) {
        report.faultLines.push_back(l.text);  // an operation that could not run
      }
  }
  report.faults = static_cast<int>(report.faultLines.size());

  auto warn = [&](const std::string& line) { report.warningLines.push_back(line); };
  std::set<const Node*> listed;
  std::map<std::string, int> names;
  for (size_t i = 0; i < graph.listNode.size(); ++i) {
    const Node* n = graph.listNode[i].Get();
    if (!n) {
      warn("listNode[" + std::to_string(i) + "] refers to no node");
      continue;
    }
    ++report.nodes;
    // A repeated entry is still included in the node count, and its links are counted again in the
    // second pass.
    if (!listed.insert(n).second) warn(n->gameObject().name + ": listed more than once in listNode");
    ++names[n->gameObject().Path()];
  }
  for (const auto& [path, count] : names)
    if (count > 1)
      warn(path + ": " + std::to_string(count) +
           " nodes share this path, so saved links to them all lead to the first");
  for (const eng::Ref<Node>& ref : graph.listNode) {
    const Node* n = ref.Get();
    if (!n) continue;
    const std::string& name = n->gameObject().name;
    if (n->Links.empty()) warn(name + ": no links (a route starting here cannot continue)");
    for (const eng::Ref<Node>& link : n->Links) {
      // Counts list entries, so a two-way road adds two and an empty reference adds one.
      ++report.links;
      const Node* l = link.Get();
      if (!l) {
        warn(name + ": a link refers to no node");
        continue;
      }
      if (l == n) continue;  // already a fault
      if (!listed.count(l)) warn(name + ": links to " + l->gameObject().Path() + ", which is not in listNode");
      if (!l->IsLinkedTo(*n)) warn(name + ": one-way link to " + l->gameObject().name);
    }
  }
  report.warnings = static_cast<int>(report.warningLines.size());
  return report;
}
