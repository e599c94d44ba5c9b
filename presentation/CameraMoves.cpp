/*
 * Poses one virtual camera from the game's start and win flags. LateUpdate spots the frame in
 * which a flag turns on, picks the move and restarts _elapsed, then places the camera through
 * Show; Release switches it off and so gives the view back. The swoop and the orbit share
 * _elapsed, so only one of them can run at a time. When the start flag drops, both are armed
 * again.
 */
#include "presentation/CameraMoves.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/scene/Transform.h"
#include "presentation/GameEffects.h"
#include "presentation/ParticleBurst.h"

static eng::Registration<CameraMoves> registration("CameraMoves");

void CameraMoves::Reflect(eng::TypeBuilder<CameraMoves>& t) {
  t.Field("menuCamera", &CameraMoves::menuCamera)
      .Field("followCamera", &CameraMoves::followCamera)
      .Field("shot", &CameraMoves::shot)
      .Field("startSeconds", &CameraMoves::startSeconds)
      .Range(0, 10)
      .Field("startRise", &CameraMoves::startRise)
      .Range(-50, 50)
      .Field("orbitDelay", &CameraMoves::orbitDelay)
      .Range(0, 60)
      .Field("orbitSwing", &CameraMoves::orbitSwing)
      .Range(0, 180)
      .Field("orbitPeriod", &CameraMoves::orbitPeriod)
      .Range(0.5, 600)
      .Field("orbitRadius", &CameraMoves::orbitRadius)
      .Range(0.5, 100)
      .Field("orbitHeight", &CameraMoves::orbitHeight)
      .Range(-50, 100)
      .Field("orbitBlend", &CameraMoves::orbitBlend)
      .Range(0, 10);
}

void CameraMoves::OnValidate(eng::Validation& v) {
  if (!shot) v.Error("shot (the camera the moves are played through) is not set");
  if (!menuCamera) v.Warning("menuCamera is not set: the start page keeps whichever camera is live");
  if (!followCamera) v.Warning("followCamera is not set: no swoop into the run");
  // Show overwrites the position, rotation, field of view and follow target of shot, so sharing it
  // would spoil the game's own camera.
  if (shot && (shot.Get() == menuCamera.Get() || shot.Get() == followCamera.Get()))
    v.Error("shot must be a camera of its own, not the menu or the follow camera");
}

namespace {
float Smooth(float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  return f * f * (3.0f - 2.0f * f);
}
}  // namespace

eng::CameraPose CameraMoves::Swoop(const eng::CameraPose& from, const eng::CameraPose& to, float f) const {
  const float s = Smooth(f);
  eng::CameraPose pose;
  // The sine is 0 at both ends and 1 at s = 0.5, so the full startRise is added midway and the
  // swoop still begins and ends on the given poses.
  pose.position =
      eng::LerpUnclamped(from.position, to.position, s) + eng::Vec3(0.0f, startRise * std::sin(eng::kPi * s), 0.0f);
  pose.rotation = eng::SlerpUnclamped(from.rotation, to.rotation, s);
  pose.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * s;
  return pose;
}

void CameraMoves::Show(const eng::CameraPose& pose) {
  if (!shot) return;
  eng::SceneObject& o = shot->gameObject();
  o.transform().SetPosition(pose.position);
  o.transform().SetRotation(pose.rotation);
  shot->fieldOfView = pose.fieldOfView;
  // Cleared so that no follow target competes with the pose set above.
  shot->follow = eng::Ref<eng::Transform>();
  if (!o.activeSelf()) o.SetActive(true);
  // The drawn camera is exactly this pose: the move is the motion, the easing would only lag behind it.
  eng::CameraProjection::Cut();
}

void CameraMoves::Release() {
  // The cut is made only if the shot was showing; a repeated call just resets the move.
  if (shot && shot->gameObject().activeSelf()) {
    shot->gameObject().SetActive(false);
    eng::CameraProjection::Cut();
  }
  _move = Move::None;
}

void CameraMoves::LateUpdate() {
  const GameManager* gm = GameManager::instance;
  if (!gm || !shot) return;
  const bool started = gm->isGameStart, won = gm->isWon;
  const bool calm = ParticleBurst::ReducedMotion();
  eng::CameraPose menu, follow;
  // Read anew each frame, so the swoop heads for where the follow camera is now. A missing camera
  // leaves its pose at the default, which is why the swoop is chosen only with both set.
  if (menuCamera) eng::CameraProjection::TargetOf(*menuCamera, menu);
  if (followCamera) eng::CameraProjection::TargetOf(*followCamera, follow);

  if (!started) {
    _wasStarted = false;
    _wasWon = false;
    _move = Move::Menu;
    if (menuCamera) Show(menu);
    return;
  }
  if (!_wasStarted) {
    _wasStarted = true;
    _elapsed = 0.0f;
    _move = calm || !menuCamera || !followCamera || startSeconds <= 0.0f ? Move::None : Move::Start;
    // The shot may still be showing the menu view, so skipping the swoop has to switch it off
    // here.
    if (_move == Move::None) Release();
  }
  if (won && !_wasWon) {
    _wasWon = true;
    _elapsed = 0.0f;
    eng::Vec3 centre;
    // _wasWon is already set, so if there is no crowd centre in this frame the orbit is not tried
    // again for this win.
    if (!calm && GameEffects::CrowdCentre(centre)) {
      _move = Move::Orbit;
      _orbitFrom = eng::CameraProjection::Drawn();
      const eng::Vec3 away = _orbitFrom.position - centre;
      // Measured from +z, hence x first: an offset along +x gives 90 degrees, matching the sine
      // for x and cosine for z in the orbit below.
      _orbitAngle = std::atan2(away.x, away.z) * eng::kRad2Deg;
    }
  }
  _elapsed += eng::Time::deltaTime();
  switch (_move) {
    case Move::Start:
      if (_elapsed >= startSeconds) {
        Release();
        break;
      }
      Show(Swoop(menu, follow, _elapsed / startSeconds));
      break;
    case Move::Orbit: {
      eng::Vec3 centre;
      if (!GameEffects::CrowdCentre(centre)) break;  // hold the last pose
      // Stays 0 until orbitDelay has passed, so the swing starts from the angle the camera had at
      // the win. With the defaults, 2.5 seconds in gives 2 / 8 of a period, a sine of 1 and the
      // full 35 degrees.
      const float turning = std::max(0.0f, _elapsed - orbitDelay);
      const float swing = orbitSwing * std::sin(2.0f * eng::kPi * turning / orbitPeriod);
      const float angle = (_orbitAngle + swing) * eng::kDeg2Rad;
      eng::CameraPose round;
      round.position = centre + eng::Vec3(std::sin(angle) * orbitRadius, orbitHeight, std::cos(angle) * orbitRadius);
      round.rotation = eng::LookRotation(centre + eng::Vec3(0.0f, 0.8f, 0.0f) - round.position, eng::Axis::Up);
      round.fieldOfView = _orbitFrom.fieldOfView;
      // An orbitBlend of 0 skips the division and goes straight to the orbit pose; with 1.5 the
      // camera is halfway there after 0.75 seconds.
      const float blend = orbitBlend > 0.0f ? Smooth(_elapsed / orbitBlend) : 1.0f;
      eng::CameraPose pose;
      pose.position = eng::LerpUnclamped(_orbitFrom.position, round.position, blend);
      pose.rotation = eng::SlerpUnclamped(_orbitFrom.rotation, round.rotation, blend);
      pose.fieldOfView = round.fieldOfView;
      Show(pose);
      break;
    }
    default:
      break;
  }
}
