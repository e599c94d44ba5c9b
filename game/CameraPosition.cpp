/*
 * Waits one second after Start, then copies the position of the object tagged Player once;
 * rotation is untouched and nothing is followed afterwards.
 */
#include "game/CameraPosition.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

static eng::Registration<CameraPosition> registration("CameraPosition");

void CameraPosition::Reflect(eng::TypeBuilder<CameraPosition>&) {}

void CameraPosition::Start() { StartRoutine(trackPlayer(1.0f)); }

eng::Routine CameraPosition::trackPlayer(float delay) {
  // The lookup comes after the wait, so a player spawned meanwhile is found.
  co_await eng::WaitSeconds(delay);
  if (eng::SceneObject* player = eng::Runtime::Get().FindWithTag("Player"))
    transform().SetPosition(player->transform().position());
  else
    eng::Log::Warning("CameraPosition on '" + gameObject().Path() + "': no object tagged Player to move onto");
}
