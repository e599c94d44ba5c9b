/*
 * Lays the road meshes for a node graph by instantiating templates under this object. BuildRoads
 * first places a junction on each listed node and hides its sides that face a neighbour, then
 * fills the links with evenly spaced straight pieces. LinkPairs and PiecesAlong decide which links
 * are filled and with how many pieces, and CountPieces adds these up, so validation and building
 * apply the same limit to the same figure. Awake secures the graph before Start builds from it.
 */
#include "level/NodeGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

using eng::Vec3;
using Game::Traffic::Node;

namespace {
eng::Registration<NodeGenerator> registration("NodeGenerator");

// Index pairs (i, j), i < j, of the links to lay straight pieces along: each link from its lower-indexed end.
std::vector<std::pair<int, int>> LinkPairs(const std::vector<eng::Ref<Node>>& list) {
  std::unordered_map<const Node*, int> indexOf;
  indexOf.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) indexOf.emplace(list[i].Get(), static_cast<int>(i));  // the first index counts
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    for (const eng::Ref<Node>& link : list[i]->Links) {
      // Empty links and links to nodes outside the list have no index and are dropped.
      auto it = link ? indexOf.find(link.Get()) : indexOf.end();
      // A two-way road between entries 0 and 3 is met twice but kept only as (0, 3), so its pieces
      // are not laid double. A link held only by the higher-indexed node gives no pair, nor does a
      // link to itself.
      if (it != indexOf.end() && static_cast<int>(i) < it->second) pairs.emplace_back(static_cast<int>(i), it->second);
    }
  }
  return pairs;
}

// Straight pieces along a link of length `len`; none for a link that is not a finite positive length.
long long PiecesAlong(float len, float step) {
  if (!(len > 0.0f) || !std::isfinite(len)) return 0;
  // The last whole step belongs to the far junction, hence the minus one: length 40 at step 10
  // rounds to 4 and gives 3 pieces, length 12 gives none. The 1e9 limit keeps the rounded value
  // within int.
  return std::max(0, eng::RoundToInt(std::min(len / step, 1e9f)) - 1);
}

// The total is 64-bit because a single link may already contribute nearly 1e9.
long long CountPieces(const std::vector<eng::Ref<Node>>& list, float step) {
  long long total = 0;
  for (const auto& [i, j] : LinkPairs(list))
    total += PiecesAlong(eng::Magnitude(list[j]->position() - list[i]->position()), step);
  return total;
}
}  // namespace

void NodeGenerator::Reflect(eng::TypeBuilder<NodeGenerator>& t) {
  t.Field("serialisable", &NodeGenerator::serialisable)
      .Field("readSize", &NodeGenerator::readSize)
      .Field("_roadGenerator", &NodeGenerator::_roadGenerator)
      .Field("_roadNodeGenerator", &NodeGenerator::_roadNodeGenerator)
      .Field("_rootRoads", &NodeGenerator::_rootRoads);
}

// An assigned graph is kept; otherwise one on the same object is used, and a new one is added only
// when there is none.
void NodeGenerator::Awake() {
  // The generator cannot work without its graph: adding one brings the container along.
  if (!serialisable) {
    NodeSerialisableObject* graph = GetComponent<NodeSerialisableObject>();
    if (!graph) graph = &gameObject().AddComponent<NodeSerialisableObject>();
    serialisable = eng::Ref<NodeSerialisableObject>(graph);
  }
}

void NodeGenerator::Start() {
  if (!eng::Runtime::Get().isPlaying) return;
  BuildRoads();
}

void NodeGenerator::OnValidate(eng::Validation& v) {
  // Validation replaces any assigned graph with the one on this object, or with nothing when there
  // is none.
  serialisable = eng::Ref<NodeSerialisableObject>(GetComponent<NodeSerialisableObject>());
  if (!serialisable) v.Error("needs a NodeSerialisableObject on the same object (the graph it builds)");
  // Must precede the piece count below, which divides by it. A NaN also becomes 1, since std::max
  // returns its first argument when the comparison is false.
  readSize = std::max(1.0f, readSize);
  if (!_rootRoads) {
    eng::SceneObject& roads = eng::Runtime::Get().CreateObject("Roads", &transform());
    roads.transform().SetLocalPosition(Vec3(0.0f));
    _rootRoads = eng::Ref<eng::Transform>(&roads.transform());
  }
  if (serialisable) {
    const long long pieces = CountPieces(serialisable->listNode, readSize);
    if (pieces > kMaxRoadPieces)
      v.Error("the graph's links would take " + std::to_string(pieces) + " straight road pieces of " +
              std::to_string(readSize) + " m, more than " + std::to_string(kMaxRoadPieces) +
              "; bring the nodes closer or raise readSize");
  }
  if (!_roadGenerator) v.Error("_roadGenerator (the straight road piece template) is not set");
  if (!_roadNodeGenerator) v.Error("_roadNodeGenerator (the junction piece template) is not set");
}

void NodeGenerator::BuildRoads() {
  const std::string where = "NodeGenerator on '" + gameObject().Path() + "'";
  NodeSerialisableObject* graph = serialisable.Get();
  if (!graph) graph = GetComponent<NodeSerialisableObject>();
  if (!graph) {
    eng::Log::Error(where + ": no NodeSerialisableObject; no road built");
    return;
  }
  if (!_roadNodeGenerator || !_roadGenerator) {
    eng::Log::Error(where + ": " + (!_roadNodeGenerator ? "_roadNodeGenerator" : "_roadGenerator") +
                    " is not set; no road built");
    return;
  }
  const std::vector<eng::Ref<Node>>& list = graph->listNode;
  eng::Runtime& rt = eng::Runtime::Get();
  // Limits the warning to one per build, naming the first missing side, instead of repeating it
  // for every junction.
  bool reportedMissingSide = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const Node* n = list[i].Get();
    if (!n) continue;
    const Vec3 p = n->position();
    // Sides follow the world axes, z for up and down and x for left and right. A neighbour at (10,
    // 10) seen from (0, 0) opens both up and right, while an equal coordinate opens neither side
    // on that axis.
    bool left = false, right = false, up = false, down = false;
    for (const eng::Ref<Node>& link : n->Links) {
      const Node* l = link.Get();
      if (!l) continue;
      const Vec3 q = l->position();
      if (q.z > p.z) up = true;
      if (q.z < p.z) down = true;
      if (q.x < p.x) left = true;
      if (q.x > p.x) right = true;
    }
    eng::SceneObject& junction = rt.Instantiate(*_roadNodeGenerator, &transform());
    junction.transform().SetPosition(p);
    const std::pair<const char*, bool> sides[] = {{"Left", left}, {"Right", right}, {"Up", up}, {"Down", down}};
    for (const auto& [side, hide] : sides) {
      if (!hide) continue;
      if (eng::Transform* child = junction.transform().Find(side)) {
        child->gameObject().SetActive(false);
      } else if (!reportedMissingSide) {
        reportedMissingSide = true;
        eng::Log::Warning(where + ": the junction template '" + _roadNodeGenerator->name + "' has no child named \"" +
                          side + "\"");
      }
    }
  }

  // Repeats the lower bound of OnValidate, so the division by the step holds even if validation
  // has not run.
  const float step = std::max(1.0f, readSize);
  // A graph built in code skips the load's check: it is capped here too, never laid half-way to nowhere.
  if (const long long pieces = CountPieces(list, step); pieces > kMaxRoadPieces) {
    eng::Log::Error(where + ": the links would take " + std::to_string(pieces) + " straight road pieces, more than " +
                    std::to_string(kMaxRoadPieces) + "; only the junctions are laid");
    return;
  }
  for (const auto& [i, j] : LinkPairs(list)) {
    const Vec3 a = list[i]->position();
    const Vec3 v = list[j]->position() - a;
    const float len = eng::Magnitude(v);
    const long long count = PiecesAlong(len, step);
    // This also skips links of zero length, which keeps the division below from dividing by zero.
    if (count == 0) continue;
    const Vec3 d = v / len;
    // Starts at 1 because the junction covers the near end. Pieces keep the full step and are not
    // stretched to fit: a link of 36 at step 10 gets them at 10, 20 and 30, leaving 6 before the
    // far node.
    for (long long k = 1; k <= count; ++k) {
      eng::SceneObject& piece = rt.Instantiate(*_roadGenerator, &transform());
      piece.transform().SetForward(d);
      piece.transform().SetPosition(a + d * (step * static_cast<float>(k)));
    }
  }
}
