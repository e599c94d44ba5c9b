#pragma once
// Chooses each level's route through the road node graph (a random walk without repeats), turns it into the
// road path (corners rounded by arcs of radius 5, straight runs left as they are), records the path time at
// which the road passes each route node, and answers where along the route the crowd is.
// Runs before the first frame and again on every game reset; the track population refills the new road.
#include <optional>
#include <vector>

#include "level/Node.h"
#include "platform/core/Math.h"
#include "platform/render/DebugDraw.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class NodeSerialisableObject;
class PathReload;
class Spawner;

class NodesPath : public eng::Component, public eng::DebugDrawSource {
 public:
  using Node = Game::Traffic::Node;

  static NodesPath* instance;

  // A graph that cannot give a route without repeats would retry for ever; after this many attempts the
  // longest repeat-free route seen is used and an error line says so.
  static constexpr int kMaxRouteAttempts = 100;
  static constexpr float kBendRadius = 5.0f;

  eng::Ref<NodeSerialisableObject> nodeSerialisable;
  eng::Ref<Spawner> spawner;
  int startNode = 0;   // overwritten by every build
  int nodesLoop = 0;   // the longest route, in nodes
  int pointToAdd = 0;  // steps of each bend arc: a bend adds pointToAdd + 1 points

  std::vector<eng::Ref<Node>> _randomNodes;      // the current route, first node first
  std::vector<float> _timesNodes;                // path time of each route node; never decreasing, 0 .. 1
  std::optional<std::vector<eng::Vec3>> points;  // anchors of the last road path built

  const std::vector<eng::Ref<Node>>& nodes() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;

  // Start-up and game reset: a new route, road path and track.
  void ResetRoute();
  // Chooses a route, builds the road path, then has the spawner refill the track.
  void CreateNods();

  // Index in the route of the last route node the crowd has passed.
  int GetIndexNodePlayer() const;
  // nullptr while there is no route.
  Node* GetNodeOfPlayer() const;
  // Path time of that node (0 while there is no route).
  float GetNodeTimeOfPlayer() const;
  // A random neighbour of that node other than the next route node, or nullptr.
  Node* GetRandomNodeNextPlayer() const;

  int randomStartNode() const { return _randomStartNode; }
  int randomNode() const { return _randomNode; }
  PathReload* pathReload() const { return _pathReload.Get(); }

  void OnDrawGizmosSelected(eng::DebugDraw& draw) const override;

  static void Reflect(eng::TypeBuilder<NodesPath>& t);

 private:
  // Done: a route without repeats. Repeat: an untested draw came back to a route node. Unlinked: the start
  // has no links. Broken: a link or list entry refers to a node that is gone.
  enum class Attempt { Done, Repeat, Unlinked, Broken };
  // One random walk into _randomNodes.
  Attempt ChooseRoute();
  void GeneratePath();
  void AppendBend(const eng::Vec3& node, const eng::Vec3& in, const eng::Vec3& out);
  // The crowd's progress along the road (0 when there is no crowd or follower yet).
  float PlayerTime() const;

  eng::Ref<PathReload> _pathReload;
  int _randomStartNode = 0;
  int _randomNode = 0;
};
