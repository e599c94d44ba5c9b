#include "combat/HealAgent.h"

#include "combat/Outline.h"
#include "platform/scene/Runtime.h"

static eng::Registration<HealAgent> registration("HealAgent");

void HealAgent::Reflect(eng::TypeBuilder<HealAgent>& t) { t.Field("healFx", &HealAgent::healFx); }

void HealAgent::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& /*state*/, int /*layerIndex*/) {
  // The first entry is the recruit lying down; only later entries are a healing.
  if (_firstIteration) {
    eng::Transform& at = animator.transform();
    if (healFx) eng::Instantiate(*healFx, at.position() + eng::Vec3(0.0f, 2.0f, 0.0f), eng::QuatIdentity(), &at);
    if (Outline* outline = animator.gameObject().GetComponentInChildren<Outline>(true)) eng::Destroy(*outline);
  }
  _firstIteration = true;
}
