/*
 * Handles what one agent of the crowd touches and which of its gun models is shown. OnTriggerEnter
 * sorts contacts by tag: a pickup switches the crowd's gun, the finish line starts the end
 * formation, and an enemy or obstacle removes the agent. Crowd-wide effects go through
 * `Crawd::instance`, and without it contacts are ignored.
 */
#include "game/Agents.h"

#include <string>

#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Runtime.h"

static eng::Registration<Agents> registration("Agents");

namespace {
// The finish line counts only near the end of the road, so a finish trigger met early is ignored.
constexpr float kFinishAcceptedFrom = 0.9f;
constexpr float kShootCueDelay = 0.5f;
}  // namespace

void Agents::Reflect(eng::TypeBuilder<Agents>& t) {
  t.Field("isfinished", &Agents::isfinished)
      .Field("_dieEffect", &Agents::_dieEffect)
      .Field("wepons", &Agents::wepons)
      .Op("SetactiveTheGun", &Agents::SetactiveTheGun)
      .Op("HideGun", &Agents::HideGun);
}

void Agents::Start() {
  if (transform().childCount() > 0)
    _anim = eng::Ref<eng::Animator>(transform().GetChild(0)->gameObject().GetComponentInChildren<eng::Animator>());
  // An agent that starts late takes the gun the crowd holds by then; without a crowd its models
  // stay as they are.
  if (Crawd::instance) SetactiveTheGun(Crawd::instance->currantGun);
}

// Shows one slot and hides the others: with three slots, 2 turns off 0 and 1. A slot outside the
// list is logged and changes nothing, while an empty entry is skipped.
void Agents::SetactiveTheGun(int gunNum) {
  if (gunNum < 0 || gunNum >= static_cast<int>(wepons.size())) {
    eng::Log::Error("Agents on '" + gameObject().Path() + "': no gun slot " + std::to_string(gunNum) +
                    " (wepons lists " + std::to_string(wepons.size()) + ")");
    return;
  }
  if (wepons[gunNum].wepons) wepons[gunNum].wepons->SetActive(true);
  for (int i = 0; i < static_cast<int>(wepons.size()); ++i)
    if (i != gunNum && wepons[i].wepons) wepons[i].wepons->SetActive(false);
}

void Agents::HideGun(int num) {
  if (num < 0 || num >= static_cast<int>(wepons.size())) {
    eng::Log::Error("Agents on '" + gameObject().Path() + "': no gun slot " + std::to_string(num) + " to hide");
    return;
  }
  if (wepons[num].wepons) wepons[num].wepons->SetActive(false);
}

void Agents::OnTriggerEnter(eng::Collider& other) {
  Crawd* crowd = Crawd::instance;
  if (!crowd) return;
  eng::SceneObject& col = other.gameObject();

  if (col.CompareTag("Weapon") && crowd->pickUpacesse) {
    // The crowd reads the pickup before it is destroyed.
    crowd->ActivateWhepon(col);
    eng::Destroy(col);
  }

  if (col.CompareTag("Finish") && !isfinished) {
    if (!crowd->follower) {
      eng::Log::Error("Agents on '" + gameObject().Path() + "': the crowd has no road follower to tell how far it got");
      return;
    }
    // At 0.85 the touch is ignored and `isfinished` stays false, so a later finish trigger can
    // still count.
    if (crowd->follower->timer < kFinishAcceptedFrom) return;
    // Between a reset and the start the road's `timer` still reads the last level's end, and the crowd may
    // stand where that level's finish line was: nobody finishes a run that has not started.
    if (!GameManager::instance || !GameManager::instance->isGameStart) return;
    if (col.transform().childCount() == 0) {
      eng::Log::Error("Finish line '" + col.Path() + "' has no child to anchor the finish formation");
      return;
    }
    crowd->FinishLine(gameObject(), *col.transform().GetChild(0));
    if (GameManager::instance) GameManager::instance->onfinishLine = true;
    // Set only after every check has passed, so the formation and the shooting cue run once for
    // this agent until the flag is cleared.
    isfinished = true;
    StartRoutine(WaitToShoot());
  }

  if (col.CompareTag("Enemy") || col.CompareTag("Obstacle")) {
    // The position is taken before RemoveAgent, so the death effect appears where the agent was
    // hit whatever the removal does to it.
    const eng::Vec3 where = transform().position();
    crowd->RemoveAgent(gameObject());
    if (_dieEffect) eng::Instantiate(*_dieEffect, where, eng::QuatIdentity());
  }
}

eng::Routine Agents::WaitToShoot() {
  co_await eng::WaitSeconds(kShootCueDelay);
  if (_anim) _anim->SetTrigger("IsShootingFinish");
}
