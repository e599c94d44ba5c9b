/*
 * Listens for agent deaths from Awake on and plays its effects for the first one it handles in a
 * frame, dropping the rest.
 */
#include "presentation/AgentLossFeedback.h"

#include "game/Crawd.h"
#include "platform/core/Haptics.h"
#include "platform/core/Time.h"
#include "platform/storage/PlayerSettings.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShake.h"

static eng::Registration<AgentLossFeedback> registration("AgentLossFeedback");

void AgentLossFeedback::Reflect(eng::TypeBuilder<AgentLossFeedback>& t) {
  t.Field("shake", &AgentLossFeedback::shake)
      .Field("sound", &AgentLossFeedback::sound)
      .Field("vibrateMilliseconds", &AgentLossFeedback::vibrateMilliseconds)
      .Range(0, 1000);
}

void AgentLossFeedback::Awake() {
  // The lambda captures this, so the subscription is tied to the component's lifetime.
  Crawd::OnAgentDied.Subscribe(GetLifetime(), [this](eng::Vec3 where) { OnAgentDied(where); });
}

void AgentLossFeedback::OnAgentDied(const eng::Vec3& /*where*/) {
  if (!isActiveAndEnabled()) return;
  const long long frame = eng::Time::frameCount();
  // If three agents die in frame 120, the first call stores 120 and the other two stop here.
  if (frame == _lastFrame) return;
  _lastFrame = frame;
  if (shake) shake->Shake();
  if (!sound.empty()) AudioManager::SetPlay(sound);
  if (eng::PlayerSettings::VibrationOn()) eng::Haptics::Vibrate(vibrateMilliseconds);
}
