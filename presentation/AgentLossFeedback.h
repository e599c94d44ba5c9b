#pragma once
// What the player feels when an agent dies: a camera shake, a sound from the sound registry and a short
// vibration of the device (where it has one and the player keeps "VibrationOn"), once per frame however many
// agents died in it.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class CameraShake;

class AgentLossFeedback : public eng::Component {
 public:
  eng::Ref<CameraShake> shake;      // unset: no shake
  std::string sound = "agentLost";  // a name in the sound registry; empty: no sound
  int vibrateMilliseconds = 40;     // 0: no vibration

  void Awake() override;
  static void Reflect(eng::TypeBuilder<AgentLossFeedback>& t);

 private:
  void OnAgentDied(const eng::Vec3& where);
  long long _lastFrame = -1;
};
