#pragma once
// The road node graph: sits on the graph's root object, owns the list of all nodes (children of its object),
// creates nodes for the designer's tools, unlinks deleted nodes, checks the graph for bad links and draws the
// links and their traffic lanes in the debug view.
//
// The lane geometry only serves that drawing: a spacer of 1 from the link's centre line, then lanes of
// RoadLineSize, on the right of the direction of travel; lane ends are pushed out along the bisector at a
// bend and pulled back at a crossroad.
#include <vector>

#include "level/Node.h"
#include "platform/core/Math.h"
#include "platform/render/DebugDraw.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class SceneObject;
}

class NodeSerialisableObject : public eng::Component, public eng::DebugDrawSource {
 public:
  using Node = Game::Traffic::Node;

  eng::Ref<eng::SceneObject> nodePrefab;
  bool DebugShowLines = true;
  bool DebugNode = true;
  eng::Ref<Node> selectNode;
  float RoadLineSize = 1;  // the designer slider runs from 0 to 10
  // A node's index here is its identity for the road builder and the route generator.
  std::vector<eng::Ref<Node>> listNode;
  bool clearData = false;

  // A new node at `point`, linked both ways to selectNode (when set), which then becomes the new node.
  // nullptr, with an error line, when nodePrefab is missing or carries no Node.
  Node* CreatNode(const eng::Vec3& point);
  // Called by a node that is being destroyed.
  void RemoveNode(Node& node);
  // Every node within kMaxCoordinate of the origin on each axis.
  void OnValidate(eng::Validation& v) override;
  static constexpr float kMaxCoordinate = 10000.0f;
  // The editor's reset: destroys every node at once and empties the list.
  void Reset() override;

  // "Check If Node Correct": a node listing itself.
  void CheckIfNodeCorrect();
  // "Check If Node Copie": a neighbour listed more than once.
  void CheckIfNodeCopie();

  // Start and end of lane `line` (1-based) of the directed link from -> to.
  void CalcTargetPoint(const Node& from, const Node& to, int line, eng::Vec3& startLine, eng::Vec3& endLine) const;

  void OnDrawGizmos(eng::DebugDraw& draw) const override;

  static void Reflect(eng::TypeBuilder<NodeSerialisableObject>& t);

 private:
  eng::Vec3 LineNormal(const Node& normalPoint, const Node& oppositePoint, float& turnRadius) const;
  eng::Vec3 CrossRoadShift(const Node& atPoint, const eng::Vec3& lineDirection, float shiftValue) const;
  float CalculateSpacerLineWidth(const Node& firsPoint, const Node& secondPoint) const;
};
