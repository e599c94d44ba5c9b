/*
 * Multiplies the object's original scale by a factor that follows two straight lines, one to the
 * peak and one to the end. Start must record that scale before Update runs: each frame multiplies
 * the recorded base, so factors do not compound.
 */
#include "presentation/EffectPulse.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

static eng::Registration<EffectPulse> registration("EffectPulse");

void EffectPulse::Reflect(eng::TypeBuilder<EffectPulse>& t) {
  t.Field("startScale", &EffectPulse::startScale)
      .Field("peakScale", &EffectPulse::peakScale)
      .Field("endScale", &EffectPulse::endScale)
      .Field("peakAt", &EffectPulse::peakAt)
      .Field("time", &EffectPulse::time);
}

float EffectPulse::ScaleAt(float age) const {
  if (time <= 0.0f) return endScale;
  const float f = eng::Clamp01(age / time);
  const float peak = eng::Clamp01(peakAt);
  // With the defaults, age 0.0375 gives f 0.15, halfway to the peak: 0.4 + 0.8 * 0.5 = 0.8.
  if (f < peak) return startScale + (peakScale - startScale) * (f / peak);
  const float rest = 1.0f - peak;
  return rest <= 0.0f ? endScale : peakScale + (endScale - peakScale) * ((f - peak) / rest);
}

void EffectPulse::Start() {
  _base = transform().localScale();
  transform().SetLocalScale(_base * ScaleAt(0.0f));
}

void EffectPulse::Update() {
  _age += eng::Time::deltaTime();
  transform().SetLocalScale(_base * ScaleAt(_age));
}
