#include "paths/PathFollower.h"

#include "game/GameManager.h"
#include "paths/PathVertex.h"
#include "platform/core/DetMath.h"
#include "platform/core/Time.h"
#include "platform/scene/Runtime.h"

static eng::Registration<PathFollower> registration("PathFollower");

void PathFollower::Reflect(eng::TypeBuilder<PathFollower>& t) {
  t.Base<UsePath>()
      .Field("speed", &PathFollower::speed)
      .Field("distanceTravelled", &PathFollower::distanceTravelled)
      .Field("ySet", &PathFollower::ySet)
      .Field("xSet", &PathFollower::xSet)
      .Field("move", &PathFollower::move)
      .Field("resetOnGameReset", &PathFollower::resetOnGameReset)
      .Field("smouthRotation", &PathFollower::smouthRotation)
      .Field("dampping", &PathFollower::dampping)
      .Field("endOfPathInstruction", &PathFollower::endOfPathInstruction)
      .Op("FollowPath", &PathFollower::FollowPath)
      .Op("Follow", static_cast<void (PathFollower::*)()>(&PathFollower::Follow))
      .Op("OnPathChanged", &PathFollower::OnPathChanged)
      .Op("Move", &PathFollower::Move);
}

void PathFollower::Awake() {
  // Never unsubscribed: the subscription ends with this component, whose handler is then skipped.
  if (resetOnGameReset) GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { OnGameReset(); });
}

void PathFollower::Start() {
  if (!pathV) {
    Path* found = eng::Runtime::Get().FindObjectOfType<Path>();
    if (found) {
      pathV = found;
      Start();
    }
    return;
  }
  auto* vertex = dynamic_cast<PathVertex*>(pathV.Get());
  if (vertex && !vertex->path()) {
    // Exactly one subscription, to the overridable OnPathCreated.
    vertex->UnsubscribePathUpdated(*this);
    vertex->SubscribePathUpdated(*this, [this] { OnPathCreated(); });
    return;
  }
  OnPathCreated();
}

void PathFollower::Update() {
  if (move) FollowPath();
}

void PathFollower::OnPathCreated() {
  if (!_start) {
    Follow(distanceTravelled, false);
    _start = true;
    _onStartFollower.Raise();
  }
  if (Path* p = pathV.Get()) p->UnsubscribePathUpdated(*this);
}

void PathFollower::FollowPath() {
  if (!_start) return;
  distanceTravelled += speed * eng::Time::deltaTime();
  _timer = Follow(distanceTravelled, smouthRotation);
}

void PathFollower::Follow() { Follow(distanceTravelled, false); }

std::shared_ptr<VertexPath> PathFollower::CurrentPath() const {
  const Path* p = pathV.Get();
  return p ? p->path() : nullptr;
}

float PathFollower::Follow(float d, bool smouth) {
  const std::shared_ptr<VertexPath> path = CurrentPath();
  if (!path) return _timer;

  eng::Transform& own = transform();
  float time01 = 0.0f;
  const eng::Vec3 position = path->GetPointAtDistance(d, time01, endOfPathInstruction);
  // The path's look rotation rolled a quarter turn about its forward, then turned round about its up.
  const eng::Quat target = path->GetRotationAtDistance(d, endOfPathInstruction) * eng::Euler(0.0f, 0.0f, 90.0f) *
                           eng::Euler(0.0f, 180.0f, 0.0f);
  // A rotation never set (all zero) cannot be interpolated from.
  const bool hasAngle = angle.w != 0.0f || angle.x != 0.0f || angle.y != 0.0f || angle.z != 0.0f;
  angle = smouth && hasAngle ? eng::Slerp(angle, target, eng::SmoothingStep(dampping, eng::Time::deltaTime())) : target;
  own.SetRotation(angle);
  own.SetPosition(position + own.right() * xSet + own.up() * ySet);
  return time01;
}

void PathFollower::OnPathChanged() {
  if (const std::shared_ptr<VertexPath> path = CurrentPath())
    distanceTravelled = path->GetClosestDistanceAlongPath(transform().position());
}

void PathFollower::Move(bool beul) { move = beul; }

void PathFollower::OnGameReset() {
  move = false;
  distanceTravelled = 0.0f;
  Follow(0.0f, false);
  // The road is usually rebuilt later in this same reset (its builder subscribed after us): wait at the new
  // road's start, not the old one's, or the first step after start jumps across the map.
  if (auto* vertex = dynamic_cast<PathVertex*>(pathV.Get())) {
    vertex->UnsubscribePathUpdated(*this);
    vertex->SubscribePathUpdated(*this, [this] { OnPathRebuilt(); });
  }
}

void PathFollower::OnPathRebuilt() {
  if (!_start) {
    OnPathCreated();  // reset before the first build: this is the build the start-up was waiting for
    return;
  }
  if (Path* p = pathV.Get()) p->UnsubscribePathUpdated(*this);
  // A follower already under way reads the new path on its next step.
  if (!move) Follow(distanceTravelled, false);
}
