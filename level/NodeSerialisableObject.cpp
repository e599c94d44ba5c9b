/*
 * Builds, checks and draws the road node graph. CreatNode grows it as a chain, since each new node
 * is linked to selectNode and then takes its place there. RemoveNode keeps listNode and the
 * neighbours' links in step when a node goes, and Reset raises clearData to switch that off while
 * it destroys the whole list. The debug view runs from OnDrawGizmos through CalcTargetPoint, which
 * asks LineNormal and CrossRoadShift for the sideways and lengthwise offsets of each lane end.
 */
#include "level/NodeSerialisableObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

using eng::Vec3;
using Game::Traffic::Node;

namespace {
eng::Registration<NodeSerialisableObject> registration("NodeSerialisableObject");

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
const eng::Color kGraphBlue{0.0f, 0.0f, 1.0f, 1.0f};

// cross(v, up) for up = (0, 1, 0).
Vec3 CrossUp(const Vec3& v) { return Vec3(-v.z, 0.0f, v.x); }
}  // namespace

void NodeSerialisableObject::Reflect(eng::TypeBuilder<NodeSerialisableObject>& t) {
  t.Field("nodePrefab", &NodeSerialisableObject::nodePrefab)
      .Requires<Node>()
      .Field("DebugShowLines", &NodeSerialisableObject::DebugShowLines)
      .Field("DebugNode", &NodeSerialisableObject::DebugNode)
      .Field("selectNode", &NodeSerialisableObject::selectNode)
      .Field("RoadLineSize", &NodeSerialisableObject::RoadLineSize)
      .Range(0, 10)
      .Field("listNode", &NodeSerialisableObject::listNode)
      .Field("clearData", &NodeSerialisableObject::clearData)
      .Op("Check If Node Correct", &NodeSerialisableObject::CheckIfNodeCorrect)
      .Op("Check If Node Copie", &NodeSerialisableObject::CheckIfNodeCopie)
      .OpCall("Reset", [](NodeSerialisableObject& c) { c.Reset(); });
}

void NodeSerialisableObject::OnValidate(eng::Validation& v) {
  // Beyond this a float world loses its centimetres, and one link's road alone runs for days.
  for (const eng::Ref<Node>& node : listNode) {
    if (!node) continue;
    const Vec3 p = node->position();
    // The test asks for coordinates inside the limit, so a NaN, which fails any comparison, falls
    // through to the error as well.
    if (std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate && std::abs(p.z) <= kMaxCoordinate) continue;
    char where[120];
    std::snprintf(where, sizeof where, "(%.6g, %.6g, %.6g)", p.x, p.y, p.z);
    v.Error("node '" + node->gameObject().Path() + "' stands at " + where + ", outside the " +
            std::to_string(static_cast<int>(kMaxCoordinate)) + " m every graph coordinate must keep within");
  }
}

Node* NodeSerialisableObject::CreatNode(const Vec3& point) {
  if (!nodePrefab) {
    eng::Log::Error("NodeSerialisableObject on '" + gameObject().Path() + "': nodePrefab is not set; no node created");
    return nullptr;
  }
  // Checked on the template before Instantiate, so a refusal leaves no stray object in the scene.
  if (!nodePrefab->GetComponent<Node>()) {
    eng::Log::Error("NodeSerialisableObject on '" + gameObject().Path() + "': the node template '" + nodePrefab->name +
                    "' has no Game.Traffic.Node component; no node created");
    return nullptr;
  }
  eng::SceneObject& object = eng::Runtime::Get().Instantiate(*nodePrefab, &transform());
  // The number is the list size before the append: the first node of an empty list is node0.
  object.name = "node" + std::to_string(listNode.size());
  Node* node = object.GetComponent<Node>();
  node->transform().SetPosition(point);
  node->LineCount = 1;
  // With no selectNode the new node starts a separate chain without links.
  if (Node* previous = selectNode.Get()) {
    node->AddConnection(*previous);
    previous->AddConnection(*node);
  }
  selectNode = eng::Ref<Node>(node);
  listNode.emplace_back(node);
  return node;
}

void NodeSerialisableObject::RemoveNode(Node& node) {
  // Reset is walking listNode by index at this moment; erasing here would shift the entries under
  // it and make it skip nodes.
  if (clearData) return;
  for (const eng::Ref<Node>& neighbour : node.Links)
    if (Node* n = neighbour.Get()) n->RemoveConnection(node);
  auto it = std::find_if(listNode.begin(), listNode.end(), [&](const eng::Ref<Node>& n) { return n.Raw() == &node; });
  // Each later node moves down one index, so indices kept from before a removal no longer fit.
  if (it != listNode.end()) listNode.erase(it);
}

void NodeSerialisableObject::Reset() {
  // Must be set before the first destruction and cleared after the last, or later single deletions
  // would leave their links and list entries behind.
  clearData = true;
  eng::Runtime& rt = eng::Runtime::Get();
  for (size_t i = 0; i < listNode.size(); ++i)
    if (Node* n = listNode[i].Get()) rt.DestroyImmediate(n->gameObject());
  listNode.clear();
  clearData = false;
}

void NodeSerialisableObject::CheckIfNodeCorrect() {
  for (const eng::Ref<Node>& ref : listNode) {
    const Node* node = ref.Get();
    if (!node) continue;
    for (const eng::Ref<Node>& link : node->Links)
      if (link.Get() == node) eng::Log::Info("nodeLink !!" + node->gameObject().name);
  }
}

// Counts neighbours per node, so two nodes sharing a neighbour are no duplicate. A neighbour
// listed three times gives two log lines, one for each extra entry.
void NodeSerialisableObject::CheckIfNodeCopie() {
  std::unordered_map<const Node*, int> seen;
  for (const eng::Ref<Node>& ref : listNode) {
    const Node* node = ref.Get();
    if (!node) continue;
    seen.clear();
    for (const eng::Ref<Node>& link : node->Links) {
      const Node* l = link.Get();
      if (!l) continue;
      if (++seen[l] > 1) eng::Log::Info("node Link Copie" + node->gameObject().name);
    }
  }
}

// Returns the sideways direction at normalPoint for a line arriving from oppositePoint, and in
// turnRadius the factor that widens the lane offset there. Only a node with exactly two links
// counts as a bend; ends, crossroads and a bend whose other neighbour is gone use the plain
// perpendicular and factor 1.
Vec3 NodeSerialisableObject::LineNormal(const Node& normalPoint, const Node& oppositePoint, float& turnRadius) const {
  const Vec3 p = normalPoint.position();
  const Vec3 a = eng::Normalize(p - oppositePoint.position());
  if (normalPoint.Links.size() == 2) {
    const Node* other =
        normalPoint.Links[0].Raw() == &oppositePoint ? normalPoint.Links[1].Get() : normalPoint.Links[0].Get();
    if (other) {
      const Vec3 b = eng::Normalize(other->position() - p);
      // Straight on, a equals b and the factor stays at 1. At a right angle, a = (0, 0, 1) and b =
      // (1, 0, 0) differ by a vector of length 1.41, which becomes the factor.
      turnRadius = std::max(1.0f, eng::Magnitude(a - b));
      return CrossUp(eng::Normalize(a + b));
    }
  }
  turnRadius = 1.0f;
  return CrossUp(a);
}

Vec3 NodeSerialisableObject::CrossRoadShift(const Node& atPoint, const Vec3& lineDirection, float shiftValue) const {
  // Two links or fewer make an end or a bend, where lanes run right up to the node.
  if (atPoint.Links.size() < 3) return Vec3(0.0f);
  return lineDirection * shiftValue * static_cast<float>(atPoint.LineCount);
}

float NodeSerialisableObject::CalculateSpacerLineWidth(const Node& /*firsPoint*/, const Node& /*secondPoint*/) const {
  return 1.0f;
}

void NodeSerialisableObject::CalcTargetPoint(const Node& from, const Node& to, int line, Vec3& startLine,
                                             Vec3& endLine) const {
  const Vec3 d = eng::Normalize(to.position() - from.position());
  const Vec3 shiftTo = CrossRoadShift(to, d, 2.0f * RoadLineSize);
  const Vec3 shiftFrom = CrossRoadShift(from, d, 2.0f * RoadLineSize);
  float ft = 1.0f, ff = 1.0f;
  const Vec3 nt = LineNormal(to, from, ft);
  const Vec3 nf = LineNormal(from, to, ff);
  const float spacerTo = CalculateSpacerLineWidth(to, from);
  const float spacerFrom = CalculateSpacerLineWidth(from, to);
  const float k = static_cast<float>(line) - 0.5f;
  // The offset is subtracted here and added for startLine because LineNormal looks at each end
  // from the opposite one, so nt and nf point to opposite sides. With equal signs the lane would
  // cross the link.
  endLine = to.position() - shiftTo - (nt * spacerTo + nt * RoadLineSize * k * ft) + 0.5f * kUp;
  startLine = from.position() + shiftFrom + (nf * spacerFrom + nf * RoadLineSize * k * ff) + 0.5f * kUp;
}

void NodeSerialisableObject::OnDrawGizmos(eng::DebugDraw& draw) const {
  if (DebugShowLines) {
    for (const eng::Ref<Node>& ref : listNode) {
      const Node* n = ref.Get();
      if (!n) continue;
      for (const eng::Ref<Node>& link : n->Links) {
        const Node* l = link.Get();
        if (!l) continue;
        draw.DrawLine(n->position(), l->position(), kGraphBlue);
        draw.DrawSphere(n->position(), 1.5f, kGraphBlue);
        draw.DrawSphere(l->position(), 1.5f, kGraphBlue);
      }
    }
  }
  if (DebugNode) {
    for (const eng::Ref<Node>& ref : listNode) {
      const Node* n = ref.Get();
      if (!n) continue;
      for (const eng::Ref<Node>& link : n->Links) {
        const Node* l = link.Get();
        if (!l) continue;
        // The lane count comes from the node the link leaves, so the two directions of one road
        // can show different numbers of lanes.
        for (int line = 1; line <= n->LineCount; ++line) {
          Vec3 s, e;
          CalcTargetPoint(*n, *l, line, s, e);
          draw.DrawLine(s, e, kGraphBlue);
          draw.DrawSphere(s, 0.4f, kGraphBlue);
          draw.DrawSphere(e, 0.4f, kGraphBlue);
        }
      }
    }
  }
}
