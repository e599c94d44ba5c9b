#include "level/Node.h"

#include <algorithm>

#include "level/NodeSerialisableObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Game::Traffic {

namespace {
eng::Registration<Node> registration("Game.Traffic.Node");
}

void Node::Reflect(eng::TypeBuilder<Node>& t) {
  t.Field("LineCount", &Node::LineCount)
      .Range(0, 100)
      .Field("DebugSize", &Node::DebugSize)
      .Field("DebugColor", &Node::DebugColor)
      .Field("Links", &Node::Links);
}

eng::Vec3 Node::position() const { return transform().position(); }

void Node::AddConnection(Node& node) {
  if (&node == this || IsLinkedTo(node)) return;
  Links.emplace_back(&node);
}

void Node::RemoveConnection(const Node& node) {
  auto it = std::find_if(Links.begin(), Links.end(), [&](const eng::Ref<Node>& l) { return l.Raw() == &node; });
  if (it != Links.end()) Links.erase(it);
}

bool Node::IsLinkedTo(const Node& node) const {
  return std::any_of(Links.begin(), Links.end(), [&](const eng::Ref<Node>& l) { return l.Raw() == &node; });
}

void Node::OnDestroy() {
  // The engine detaches the destroyed root from its parent before OnDestroy, so the container is also
  // looked for from the parent the node had while it was alive.
  NodeSerialisableObject* graph = GetComponentInParent<NodeSerialisableObject>();
  if (!graph) {
    for (const eng::Transform* t = _lastParent.Get(); t && !graph; t = t->parent())
      graph = t->gameObject().GetComponent<NodeSerialisableObject>();
  }
  if (graph) graph->RemoveNode(*this);
}

void Node::OnEnable() { _lastParent = eng::Ref<eng::Transform>(transform().parent()); }
void Node::OnDisable() { _lastParent = eng::Ref<eng::Transform>(transform().parent()); }

void Node::OnDrawGizmos(eng::DebugDraw& draw) const {
  // Invisible, but gives the editor something to pick.
  draw.DrawSphere(position(), 1.5f, eng::Color{0.0f, 0.0f, 0.0f, 0.0f});
}

void Node::OnDrawGizmosSelected(eng::DebugDraw& draw) const {
  draw.DrawSphere(position(), 1.5f, eng::Color{0.0f, 1.0f, 0.0f, 1.0f});
}

}  // namespace Game::Traffic
