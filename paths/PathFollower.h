#pragma once
// Moves its own object along a path component's vertex path at `speed` world units per second, with sideways
// and height offsets and optional rotation smoothing. The crowd's holder carries one; every enemy carries a
// subclass. `timer` (distance travelled over the road's length) is the game's measure of progress.
//
// Start-up: with no path component set, the first one in the scene is used. While that component has not
// built its path yet the follower waits for its notification; it is placed on the path once, raising
// onStartFollower, and from then on advances in each frame in which `move` is set.
#include "paths/EndOfPathInstruction.h"
#include "paths/PathNotification.h"
#include "paths/UsePath.h"
#include "platform/core/Math.h"

class PathFollower : public UsePath {
 public:
  float speed = 0.0f;
  float distanceTravelled = 0.0f;
  float ySet = 0.0f;  // offset along the object's own up, applied after placing
  float xSet = 0.0f;  // offset along the object's own right
  bool move = false;
  bool resetOnGameReset = false;
  bool smouthRotation = false;
  float dampping = 0.0f;  // how fast the rotation closes on the path's: 1 - e^-dampping of the way a second
  EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Stop;

  // Read-only view of the time fraction of the last advance; read-write view of "placed on the path".
  const float& timer = _timer;
  bool& start = _start;

  void SubscribeOnStartFollower(const eng::Component& subscriber, PathNotification::Handler handler) {
    _onStartFollower.Subscribe(subscriber, std::move(handler));
  }
  void UnsubscribeOnStartFollower(const eng::Component& subscriber) { _onStartFollower.Unsubscribe(subscriber); }

  void Awake() override;
  void Start() override;
  void Update() override;

  void FollowPath();
  // Places the object at its current distance without smoothing.
  void Follow();
  // Continues from the place of the path nearest to where the object stands.
  void OnPathChanged();
  void Move(bool beul);

  static void Reflect(eng::TypeBuilder<PathFollower>& t);

 protected:
  // The path exists: place the follower once, then stop listening to the path's builds.
  virtual void OnPathCreated();
  // Puts the object at distance d; returns d / length, not brought into range. Without a vertex path the
  // object stays where it is and the last time fraction is returned.
  float Follow(float d, bool smouth = false);

  eng::Quat angle{0.0f, 0.0f, 0.0f, 0.0f};
  bool _start = false;
  float _timer = 0.0f;

 private:
  void OnGameReset();
  // The path was rebuilt after a reset: a follower still waiting stands on the new path.
  void OnPathRebuilt();
  // The vertex path of pathV, or none.
  std::shared_ptr<VertexPath> CurrentPath() const;

  PathNotification _onStartFollower;
};

namespace eng {
template <>
struct EnumNames<EndOfPathInstruction> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Loop", 0}, {"Reverse", 1}, {"Stop", 2}}; }
};
}  // namespace eng
