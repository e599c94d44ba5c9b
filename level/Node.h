#pragma once
// One road node of the designer's graph: a scene object under the graph's NodeSerialisableObject, with the
// list of its neighbours. A link is one entry; a two-way road is an entry on each side.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/DebugDraw.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Game::Traffic {

class Node : public eng::Component, public eng::DebugDrawSource {
 public:
  int LineCount = 1;
  float DebugSize = 10;
  eng::Color DebugColor{1.0f, 1.0f, 0.0f, 0.5f};
  // In the order they were added. An entry may outlive its node (a one-way link to a deleted node): it then
  // tests false and every reader skips it.
  std::vector<eng::Ref<Node>> Links;

  eng::Vec3 position() const;
  float X() const { return position().x; }
  float Y() const { return position().y; }
  float Z() const { return position().z; }

  // Appends `node` unless it is this node or already listed. Only this node's list changes.
  void AddConnection(Node& node);
  // Removes the first occurrence of `node`, if any.
  void RemoveConnection(const Node& node);
  bool IsLinkedTo(const Node& node) const;

  // Unlinks the node from its graph: the container on this object or the nearest ancestor.
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnDrawGizmos(eng::DebugDraw& draw) const override;
  void OnDrawGizmosSelected(eng::DebugDraw& draw) const override;

  static void Reflect(eng::TypeBuilder<Node>& t);

 private:
  eng::Ref<eng::Transform> _lastParent;
};

}  // namespace Game::Traffic
