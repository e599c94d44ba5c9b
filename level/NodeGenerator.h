#pragma once
// Lays the visible road over the whole node graph once per scene start in play: a junction piece on every
// node, with the sides that face a neighbour hidden, and straight pieces every readSize along each link.
// Game resets do not rebuild it. Requires the graph container on the same object.
#include "level/NodeSerialisableObject.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class SceneObject;
class Transform;
class Validation;
}  // namespace eng

class NodeGenerator : public eng::Component {
 public:
  // The whole graph's straight pieces: far more than any level shows, far fewer than would exhaust memory.
  static constexpr long long kMaxRoadPieces = 20000;
  eng::Ref<NodeSerialisableObject> serialisable;
  float readSize = 10;                            // kept at 1 or more
  eng::Ref<eng::SceneObject> _roadGenerator;      // straight piece, forward laid along the link
  eng::Ref<eng::SceneObject> _roadNodeGenerator;  // junction piece with children Left, Right, Up, Down
  eng::Ref<eng::Transform> _rootRoads;

  void Awake() override;
  void Start() override;
  void OnValidate(eng::Validation& v) override;

  // The build itself; Start runs it in play. Public for tools and tests that build outside play.
  void BuildRoads();

  static void Reflect(eng::TypeBuilder<NodeGenerator>& t);
};
