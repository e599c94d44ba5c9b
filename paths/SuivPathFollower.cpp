#include "paths/SuivPathFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DetMath.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/scene/SceneObject.h"

using eng::Quat;
using eng::Vec3;

static eng::Registration<SuivPathFollower> registration("SuivPathFollower");

void SuivPathFollower::Reflect(eng::TypeBuilder<SuivPathFollower>& t) {
  t.Field("pathFollower", &SuivPathFollower::pathFollower)
      .Field("distance", &SuivPathFollower::distance)
      .Field("smouthRotation", &SuivPathFollower::smouthRotation)
      .Field("damppingR", &SuivPathFollower::damppingR)
      .Field("smouthPosition", &SuivPathFollower::smouthPosition)
      .Field("damppingP", &SuivPathFollower::damppingP)
      .Op("followPath", &SuivPathFollower::followPath)
      .Op("OnPathCreated", &SuivPathFollower::OnPathCreated);
}

namespace {

// Turns a towards b by the fraction t of the angle between them, seen from the origin, and interpolates the
// lengths.
Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
  t = eng::Clamp01(t);
  const float lengthA = eng::Magnitude(a);
  const float lengthB = eng::Magnitude(b);
  if (lengthA < 1e-6f || lengthB < 1e-6f) return eng::Lerp(a, b, t);
  const Vec3 dirA = a / lengthA;
  const Vec3 dirB = b / lengthB;
  const float angle = eng::Angle(dirA, dirB);
  Vec3 axis = eng::Cross(dirA, dirB);
  if (eng::SqrMagnitude(axis) < 1e-12f) {
    if (eng::Dot(dirA, dirB) > 0.0f) return dirA * (lengthA + (lengthB - lengthA) * t);
    // Opposite directions: any axis across them will do.
    axis = eng::Cross(dirA, std::fabs(dirA.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
  }
  const Vec3 dir = eng::AngleAxis(angle * t, axis) * dirA;
  return dir * (lengthA + (lengthB - lengthA) * t);
}

}  // namespace

void SuivPathFollower::OnValidate(eng::Validation& v) {
  if (!pathFollower) v.Error("pathFollower (the follower to trail) is not set");
}

void SuivPathFollower::Awake() {
  PathFollower* leader = pathFollower.Get();
  if (!leader) {
    eng::Log::Error("SuivPathFollower on '" + gameObject().Path() + "': no pathFollower to trail.");
    return;
  }
  leader->SubscribeOnStartFollower(*this, [this] { OnPathCreated(); });
  // A leader placed before this trailer existed will not announce itself again.
  if (leader->start) OnPathCreated();
}

void SuivPathFollower::LateUpdate() {
  const PathFollower* leader = pathFollower.Get();
  if (leader && leader->start && leader->move) followPath();
}

void SuivPathFollower::OnPathCreated() {
  eng::Log::Info("On Path Created");
  const PathFollower* leader = pathFollower.Get();
  if (!leader) return;
  _pathV = leader->pathV;
  _distanceTravelled = std::max(leader->distanceTravelled - distance, 0.0f);
  follow(_distanceTravelled, false, false);
}

void SuivPathFollower::followPath() {
  const PathFollower* leader = pathFollower.Get();
  if (!leader) return;
  if (_pathV == leader->pathV) {
    // Near the start the trailer waits where it is until the leader is `distance` ahead.
    const float d = leader->distanceTravelled - distance;
    if (d > 0.0f) _distanceTravelled = d;
    follow(_distanceTravelled, smouthPosition, smouthRotation);
  } else {
    _distanceTravelled += leader->speed * eng::Time::deltaTime();
    const float t = follow(_distanceTravelled, smouthPosition, smouthRotation);
    // Past the end of the old path, or never on one: join the leader's.
    if (t > 1.0f || !_pathV) _pathV = leader->pathV;
  }
}

float SuivPathFollower::follow(float d, bool smouthP, bool smouthR) {
  const PathFollower* leader = pathFollower.Get();
  const Path* path = _pathV.Get();
  const std::shared_ptr<VertexPath> vp = path ? path->path() : nullptr;
  if (!leader || !vp) return 0.0f;

  const EndOfPathInstruction instruction = leader->endOfPathInstruction;
  float t = 0.0f;
  const Vec3 position = vp->GetPointAtDistance(d, t, instruction);
  // The roll only: unlike the leader there is no half turn.
  const Quat target = vp->GetRotationAtDistance(d, instruction) * eng::Euler(0.0f, 0.0f, 90.0f);
  const bool hasAngles = _angles.w != 0.0f || _angles.x != 0.0f || _angles.y != 0.0f || _angles.z != 0.0f;
  const float dt = eng::Time::deltaTime();
  _angles = smouthR && hasAngles ? eng::Slerp(_angles, target, eng::SmoothingStep(damppingR, dt)) : target;
  _position = smouthP ? SlerpVector(_position, position, eng::SmoothingStep(damppingP, dt)) : position;
  transform().SetRotation(_angles);
  transform().SetPosition(_position);
  return t;
}
