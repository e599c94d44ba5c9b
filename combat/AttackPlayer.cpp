/*
 * Drives an enemy straight at one agent of the crowd and turns it to face its way. Start picks the
 * target and marks the enemy's EnemyDetection as attacking, which is what makes a later touch cost
 * the crowd an agent. Update then moves the object, and replaces a vanished target once
 * untilTheEnd is set; before that it stands still without one.
 */
#include "combat/AttackPlayer.h"

#include "combat/EnemyDetection.h"
#include "game/Crawd.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

static eng::Registration<AttackPlayer> registration("AttackPlayer");

void AttackPlayer::Reflect(eng::TypeBuilder<AttackPlayer>& t) {
  t.Field("_attackSpeed", &AttackPlayer::_attackSpeed).Op("ReParent", &AttackPlayer::ReParent);
}

void AttackPlayer::Start() {
  const Crawd* crowd = Crawd::instance;
  if (!crowd || crowd->bigList.empty() || crowd->allPlayers.empty()) return;  // no target: stay idle

  if (!ChooseTarget()) {
    SetEnabled(false);
    return;
  }

  MarkAttacking();
}

void AttackPlayer::MarkAttacking() {
  // The detection sits on the root's first child, or on this object when the attack sits there.
  const eng::Transform& self = transform();
  const eng::SceneObject& from = self.childCount() > 0 ? self.GetChild(0)->gameObject() : gameObject();
  _enemyDetection = from.GetComponentInParent<EnemyDetection>();
  if (_enemyDetection) _enemyDetection->isAttacking = true;
}

bool AttackPlayer::ChooseTarget() {
  const Crawd* crowd = Crawd::instance;
  if (!crowd || crowd->allPlayers.empty()) return false;
  const int count = static_cast<int>(crowd->allPlayers.size());
  eng::SceneObject* agent = nullptr;
  // Draws may repeat, so a crowd with few live agents can still yield none within the limit.
  for (int pick = 0; pick < kMaxPicks && !agent; ++pick) agent = crowd->allPlayers[eng::Random::Range(0, count)].Get();
  if (!agent) return false;
  _player = &agent->transform();
  return true;
}

void AttackPlayer::Update() {
  // Start returns early on an empty crowd and leaves the detection unmarked; the first late pick
  // makes up for that here.
  if (!_player && untilTheEnd && ChooseTarget() && !_enemyDetection) MarkAttacking();
  if (!_player) return;
  eng::Transform& self = transform();
  const eng::Vec3 target = _player->position();
  // The step is capped by speed: at 6 units per second and a 0.02 s frame it is at most 0.12
  // units, and it stops on the target instead of passing it.
  const eng::Vec3 pos = eng::MoveTowards(self.position(), target, _attackSpeed * eng::Time::deltaTime());
  self.SetPosition(pos);
  const eng::Vec3 dir = eng::Normalize(target - pos);
  if (dir != eng::Axis::Zero) self.SetForward(dir);  // on the agent: keep the last facing
}
