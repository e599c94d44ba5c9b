#pragma once
// A short, decaying shake of the drawn camera. The offset is worked out afresh every frame from the time
// since the shake began and handed to the view as a transient eye offset, after the camera has followed its
// target; nothing is added to a transform, so the camera ends exactly where the follow puts it. It shakes
// whichever camera is live, so it sits on an object that is always active.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class CameraShake : public eng::Component {
 public:
  float strength = 0.3f;    // world units at the start of a shake
  float duration = 0.3f;    // seconds until the offset is back to zero
  float frequency = 18.0f;  // wobbles per second

  // Starts a shake of `strength`; a shake already running keeps the stronger of the two and starts over.
  void Shake();
  void ShakeWith(float amount);
  bool isShaking() const { return _amplitude > 0.0f; }
  // This frame's offset of the eye, in world units.
  const eng::Vec3& offset() const { return _offset; }

  void LateUpdate() override;
  void OnDisable() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<CameraShake>& t);

 private:
  void Publish(const eng::Vec3& offset);
  float _amplitude = 0.0f;
  float _elapsed = 0.0f;
  eng::Vec3 _offset{0.0f};
};
