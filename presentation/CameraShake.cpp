#include "presentation/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/scene/CameraProjection.h"
#include "platform/storage/PlayerSettings.h"

static eng::Registration<CameraShake> registration("CameraShake");

void CameraShake::Reflect(eng::TypeBuilder<CameraShake>& t) {
  t.Field("strength", &CameraShake::strength)
      .Field("duration", &CameraShake::duration)
      .Field("frequency", &CameraShake::frequency)
      .Op("Shake", &CameraShake::Shake)
      .Op("ShakeWith", &CameraShake::ShakeWith);
}

void CameraShake::OnValidate(eng::Validation& v) {
  if (duration <= 0.0f) v.Warning("duration is not positive: shakes end at once");
  if (strength < 0.0f) v.Warning("strength is negative: shakes go the other way");
}

void CameraShake::Shake() { ShakeWith(strength); }

void CameraShake::ShakeWith(float amount) {
  // The player asked for a still camera.
  if (eng::PlayerSettings::ReducedMotion()) return;
  // What is left of the running shake, so a burst of deaths does not pile up into a big jolt.
  const float left = isShaking() && duration > 0.0f ? _amplitude * std::pow(1.0f - _elapsed / duration, 2.0f) : 0.0f;
  _amplitude = std::max(left, std::fabs(amount));
  _elapsed = 0.0f;
}

void CameraShake::LateUpdate() {
  // The drawn camera eases from frame to frame; stepping it every frame keeps labels that appear later (a
  // pop-up, the count on the gameplay page) on the pose the screen shows, not a fresh snap to the target.
  const eng::Quat facing = eng::CameraProjection::Drawn().rotation;
  if (!isShaking()) return;
  _elapsed += eng::Time::deltaTime();
  if (_elapsed >= duration) {
    _amplitude = 0.0f;
    Publish(eng::Vec3(0.0f));
    return;
  }
  const float fade = 1.0f - _elapsed / duration;
  const float a = _amplitude * fade * fade;
  // Two wobbles at unrelated rates, so the shake does not trace a visible line. No random draws: the game's
  // seeded generator must not depend on what is shown.
  const float w = 2.0f * eng::kPi * frequency * _elapsed;
  const eng::Vec3 local(std::sin(w + 0.7f), 0.8f * std::sin(1.37f * w + 2.1f), 0.0f);
  Publish(eng::Rotate(facing, local) * a);
}

void CameraShake::OnDisable() {
  _amplitude = 0.0f;
  Publish(eng::Vec3(0.0f));
}

void CameraShake::Publish(const eng::Vec3& offset) {
  _offset = offset;
  eng::CameraProjection::SetShakeOffset(offset);
}
