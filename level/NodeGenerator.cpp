#include "level/NodeGenerator.h"

#include <algorithm>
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
}

void NodeGenerator::Reflect(eng::TypeBuilder<NodeGenerator>& t) {
  t.Field("serialisable", &NodeGenerator::serialisable)
      .Field("readSize", &NodeGenerator::readSize)
      .Field("_roadGenerator", &NodeGenerator::_roadGenerator)
      .Field("_roadNodeGenerator", &NodeGenerator::_roadNodeGenerator)
      .Field("_rootRoads", &NodeGenerator::_rootRoads);
}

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
  serialisable = eng::Ref<NodeSerialisableObject>(GetComponent<NodeSerialisableObject>());
  if (!serialisable) v.Error("needs a NodeSerialisableObject on the same object (the graph it builds)");
  readSize = std::max(1.0f, readSize);
  if (!_rootRoads) {
    eng::SceneObject& roads = eng::Runtime::Get().CreateObject("Roads", &transform());
    roads.transform().SetLocalPosition(Vec3(0.0f));
    _rootRoads = eng::Ref<eng::Transform>(&roads.transform());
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
  std::unordered_map<const Node*, int> indexOf;
  indexOf.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) indexOf.emplace(list[i].Get(), static_cast<int>(i));  // the first index counts

  eng::Runtime& rt = eng::Runtime::Get();
  std::vector<std::pair<int, int>> pairs;
  bool reportedMissingSide = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const Node* n = list[i].Get();
    if (!n) continue;
    const Vec3 p = n->position();
    bool left = false, right = false, up = false, down = false;
    for (const eng::Ref<Node>& link : n->Links) {
      const Node* l = link.Get();
      if (!l) continue;
      const Vec3 q = l->position();
      if (q.z > p.z) up = true;
      if (q.z < p.z) down = true;
      if (q.x < p.x) left = true;
      if (q.x > p.x) right = true;
      auto it = indexOf.find(l);
      const int j = it == indexOf.end() ? -1 : it->second;
      if (static_cast<int>(i) < j) pairs.emplace_back(static_cast<int>(i), j);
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

  const float step = std::max(1.0f, readSize);
  for (const auto& [i, j] : pairs) {
    const Vec3 a = list[i]->position();
    const Vec3 v = list[j]->position() - a;
    const float len = eng::Magnitude(v);
    if (len <= 0.0f) continue;
    const Vec3 d = v / len;
    const int count = eng::RoundToInt(len / step);
    for (int k = 1; k < count; ++k) {
      eng::SceneObject& piece = rt.Instantiate(*_roadGenerator, &transform());
      piece.transform().SetForward(d);
      piece.transform().SetPosition(a + d * (step * static_cast<float>(k)));
    }
  }
}
