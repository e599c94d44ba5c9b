#pragma once
// Grows an effect from `startScale` to `peakScale`, then shrinks it to `endScale`, over `time` seconds from
// its first frame, so a flash or a hit reads as a burst rather than a still ball. The object's removal is
// left to AutoDestroy.
#include "platform/scene/Component.h"

class EffectPulse : public eng::Component {
 public:
  float startScale = 0.4f;
  float peakScale = 1.2f;
  float endScale = 0.2f;
  float peakAt = 0.3f;  // fraction of `time` at which the peak is reached
  float time = 0.25f;

  float ScaleAt(float age) const;
  void Start() override;
  void Update() override;
  static void Reflect(eng::TypeBuilder<EffectPulse>& t);

 private:
  eng::Vec3 _base{1.0f};
  float _age = 0.0f;
};
