/*
 * Turns an injured recruit into a member of the crowd on its first touch by an object tagged
 * "Player". Start puts the figure in its injured pose. OnTriggerEnter then tags it, hands it to
 * the toucher's crowd, enables its Agents component and gives it the current gun. Clearing
 * `isenjured` closes the trigger path, so a recruit joins only once.
 */
#include "combat/Enjured.h"

#include "game/Agents.h"
#include "game/Crawd.h"
#include "platform/anim/Animator.h"
#include "platform/data/Validation.h"
#include "platform/physics/CapsuleCollider.h"

static eng::Registration<Enjured> registration("Enjured");

void Enjured::Reflect(eng::TypeBuilder<Enjured>& t) { t.Field("isenjured", &Enjured::isenjured); }

void Enjured::Start() {
  _animator = GetComponentInChildren<eng::Animator>();
  if (_animator) _animator->SetBool("Injured", true);
}

void Enjured::OnTriggerEnter(eng::Collider& col) {
  if (!isenjured || !col.gameObject().CompareTag("Player")) return;
  eng::SceneObject& self = gameObject();

  self.tag = "Player";
  // The first child is tagged too, so a collider on either object passes the "Player" checks made
  // by obstacles and other recruits.
  if (self.transform().childCount() > 0) self.transform().GetChild(0)->gameObject().tag = "Player";

  if (Crawd* crowd = col.gameObject().GetComponentInParent<Crawd>()) crowd->AddAgent(self);

  Agents* agent = GetComponent<Agents>();
  if (agent) agent->SetEnabled(true);

  if (auto* capsule = GetComponent<eng::CapsuleCollider>()) capsule->isTrigger = false;

  // Without a crowd in the scene there is no current gun: show the first slot.
  if (agent) agent->SetactiveTheGun(Crawd::instance ? Crawd::instance->currantGun : 0);

  isenjured = false;
  self.tag = "Player";
  SetEnabled(false);
  if (_animator) _animator->SetBool("Injured", false);
}

void Enjured::OnValidate(eng::Validation& v) {
  // Errors cover what a working agent needs; the pose is only a warning, since a null animator is
  // skipped.
  if (!GetComponent<Agents>()) v.Error("a recruit needs an Agents component (disabled) on the same object");
  if (!GetComponent<eng::CapsuleCollider>()) v.Error("a recruit needs a capsule trigger collider on the same object");
  if (!gameObject().GetComponentInChildren<eng::Animator>(true))
    v.Warning("no animation controller in the recruit's hierarchy: no injured pose");
}
