/*
 * Offers three named operations: one fires the MoveUp trigger on the Animator of the same object,
 * the other two switch a whole list of scene objects on or off.
 */
#include "game/AnimEvents.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

static eng::Registration<AnimEvents> registration("AnimEvents");

void AnimEvents::Reflect(eng::TypeBuilder<AnimEvents>& t) {
  t.Field("_content", &AnimEvents::_content)
      .Op("MoveUp", &AnimEvents::MoveUp)
      .Op("ShowContent", &AnimEvents::ShowContent)
      .Op("TurnOffContent", &AnimEvents::TurnOffContent);
}

void AnimEvents::MoveUp() {
  if (auto* anim = GetComponent<eng::Animator>())
    anim->SetTrigger("MoveUp");
  else
    eng::Log::Warning("AnimEvents on '" + gameObject().Path() + "': MoveUp needs an Animator on the same object");
}

void AnimEvents::ShowContent() {
  // Empty entries are skipped, so one gap in the list does not stop the rest.
  for (const auto& o : _content)
    if (o) o->SetActive(true);
}

void AnimEvents::TurnOffContent() {
  for (const auto& o : _content)
    if (o) o->SetActive(false);
}
