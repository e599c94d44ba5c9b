/*
 * Moves an enemy onto the road and then along it. OnPathCreated sets the starting distance and
 * prepares the walk-in from a neighbouring node; Update plays that walk to its end before it hands
 * over to the base's FollowPath. LateUpdate feeds the distance into maxEmenyDistance, which all
 * followers share.
 */
#include "combat/EnemyFollower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/Node.h"
#include "level/NodesPath.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"

static eng::Registration<EnemyFollower> registration("EnemyFollower");

float EnemyFollower::maxEmenyDistance = 0.0f;

void EnemyFollower::Reflect(eng::TypeBuilder<EnemyFollower>& t) { t.Base<PathFollower>(); }

// Halfway from (2, 0, 0) to (0, 0, 4) the direction has turned 45 of 90 degrees and the length is
// 3, which gives about (2.12, 0, 2.12).
eng::Vec3 SlerpVector(const eng::Vec3& a, const eng::Vec3& b, float t) {
  t = eng::Clamp01(t);
  const float lenA = eng::Magnitude(a);
  const float lenB = eng::Magnitude(b);
  // A vector this short has no usable direction, and dividing by its length would blow up.
  if (lenA < eng::kNormalizeEpsilon || lenB < eng::kNormalizeEpsilon) return eng::Lerp(a, b, t);
  const eng::Vec3 dirA = a / lenA;
  const eng::Vec3 dirB = b / lenB;
  // Rounding can push the dot product slightly past 1, where the arc cosine is undefined.
  const float angle = eng::Acos(eng::Clamp(eng::Dot(dirA, dirB), -1.0f, 1.0f));
  const float length = eng::Lerp(lenA, lenB, t);
  // Nearly parallel directions give a cross product too small to serve as an axis.
  if (angle < 1e-5f) return eng::Normalize(eng::Lerp(dirA, dirB, t)) * length;
  eng::Vec3 axis = eng::Cross(dirA, dirB);
  if (eng::Magnitude(axis) < 1e-6f) {
    // Opposite directions: any axis at right angles turns one into the other.
    axis = eng::Cross(dirA, std::abs(dirA.x) < 0.9f ? eng::Axis::Right : eng::Axis::Up);
  }
  const eng::Vec3 dir = eng::Rotate(eng::AngleAxis(angle * t * eng::kRad2Deg, eng::Normalize(axis)), dirA);
  return dir * length;
}

void EnemyFollower::OnPathCreated() {
  NodesPath* route = NodesPath::instance;
  const Path* road = pathV.Get();
  const std::shared_ptr<VertexPath> vertices = road ? road->path() : nullptr;
  // Without a route the enemy joins the road where its distance already says.
  if (route && vertices) distanceTravelled = route->GetNodeTimeOfPlayer() * vertices->length;

  // The order matters: distanceTravelled is set before this call, and the position read after it
  // becomes the end of the walk-in.
  PathFollower::OnPathCreated();

  const NodesPath::Node* node = route ? route->GetRandomNodeNextPlayer() : nullptr;
  if (!node) return;  // no usable neighbour: straight onto the road

  // Written as a negation so that a NaN speed is caught along with zero and negative ones.
  if (!(speed > 0.0f)) {
    // A follower that cannot move would walk in for ever: it joins the road where it stands instead.
    eng::Log::Warning("EnemyFollower on '" + gameObject().Path() + "': speed " + std::to_string(speed) +
                      " cannot walk in from a node; the enemy starts on the road");
    return;
  }
  eng::Transform& self = transform();
  _vector3EndP = self.position();
  _vector3startP = node->position();
  self.SetPosition(_vector3startP);
  const eng::Vec3 facing = eng::Normalize(_vector3startP - _vector3EndP);
  if (facing != eng::Axis::Zero) self.SetForward(facing);
  _instartPath = true;
  // Fixed here for the whole walk: 12 units at speed 4 take 3 seconds, even if speed changes on
  // the way.
  _duration = eng::Distance(_vector3startP, _vector3EndP) / speed;
}

void EnemyFollower::Update() {
  if (_instartPath) {
    _timer += eng::Time::deltaTime();
    // Start and end may coincide, giving a duration of 0; t is then 1 and the walk ends in this
    // frame. A t above 1 is clamped by SlerpVector.
    const float t = _duration > 0.0f ? _timer / _duration : 1.0f;
    transform().SetPosition(SlerpVector(_vector3startP, _vector3EndP, t));
    if (_timer > _duration || _duration <= 0.0f) {
      _instartPath = false;
      _timer = 0.0f;
      angle = transform().rotation();
    }
  } else if (move) {
    FollowPath();
  }
}

// Runs after the frame's updates, so the distance is current. Followers at 40 and 55 leave 55
// whichever comes first.
void EnemyFollower::LateUpdate() { maxEmenyDistance = std::max(maxEmenyDistance, distanceTravelled); }

void EnemyFollower::OnDestroy() { maxEmenyDistance = 0.0f; }

void EnemyFollower::OnValidate(eng::Validation& v) {
  if (!(speed > 0.0f))
    v.Error("the starting 'speed' must be above 0, or the walk-in onto the road never ends (it is " +
            std::to_string(speed) + ")");
  if (!move) v.Warning("'move' is not set: the enemy will never run along the road");
}
