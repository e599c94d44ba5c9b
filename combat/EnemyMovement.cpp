/*
 * Steers an enemy by its distance to the crowd, measured anew in each Update. That distance
 * decides when the collider goes on, whether EnemyFollower or AttackPlayer is enabled, and whether
 * the speed ramps up or down before it is handed to the follower. Start draws the random braking
 * distance, ramp rate and body offset and begins a grace period without attacks. Once _isntDead is
 * set, by Fall or by the end of the run, the range switching stops for good.
 */
#include "combat/EnemyMovement.h"

#include <algorithm>
#include <limits>

#include "combat/AttackPlayer.h"
#include "combat/EnemyDetection.h"
#include "combat/EnemyFollower.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/scene/Runtime.h"

static eng::Registration<EnemyMovement> registration("EnemyMovement");

namespace {
constexpr float kTopSpeed = 20.0f;
constexpr float kLowSpeed = 2.0f;
constexpr float kAttackGrace = 3.0f;
}  // namespace

void EnemyMovement::Reflect(eng::TypeBuilder<EnemyMovement>& t) {
  t.Field("roadWidth", &EnemyMovement::roadWidth)
      .Field("enemyDistance", &EnemyMovement::enemyDistance)
      .Field("enemyAttackDistance", &EnemyMovement::enemyAttackDistance)
      .Field("_speed", &EnemyMovement::_speed)
      .Field("_distance", &EnemyMovement::_distance)
      .Field("_speedAdded", &EnemyMovement::_speedAdded)
      .Field("xOffSet", &EnemyMovement::xOffSet)
      .Op("UpdateXOffSet", &EnemyMovement::UpdateXOffSet);
}

void EnemyMovement::Awake() {
  _enemyFollower = GetComponent<EnemyFollower>();
  _attackPlayer = GetComponentInChildren<AttackPlayer>();
}

void EnemyMovement::Start() {
  if (eng::SceneObject* crowd = eng::Runtime::Get().FindWithTag("Crowd")) _player = &crowd->transform();
  _myEnemyAnim = GetComponent<eng::Animator>();
  // Replaces whatever value the field was loaded with, as does the next line: enemies brake at
  // different distances, from 8 to 16, and ramp at different rates.
  _distance = eng::Random::Range(8.0f, 16.0f);
  _speedAdded = eng::Random::Range(2.0f, 8.0f);
  // Kept as a reference because the detection object leaves this hierarchy at death. It starts off
  // so that nothing touches the enemy far from the crowd, and the spawner takes a collider that is
  // off as a sign of an enemy still on its way.
  transformGetChild1Collider = GetComponentInChildren<eng::CapsuleCollider>();
  if (transformGetChild1Collider) transformGetChild1Collider->SetEnabled(false);
  ChangeOffSet();
  StartRoutine(AbleToAttack(kAttackGrace));
}

eng::Routine EnemyMovement::AbleToAttack(float delay) {
  co_await eng::WaitSeconds(delay);
  canAttack = true;
}

void EnemyMovement::ChangeOffSet() {
  eng::Transform* body = transform().Find("Enemy");
  if (!body) return;
  // Moves the body, not the root, so the root stays on the road line while the enemies spread out:
  // a roadWidth of 3 puts bodies up to 3 units to either side.
  xOffSet = eng::Random::Range(-roadWidth, roadWidth);
  const float depth = eng::Random::Range(-4.0f, 4.0f);
  body->SetLocalPosition(eng::Vec3(xOffSet, body->localPosition().y, depth));
}

void EnemyMovement::UpdateXOffSet(float offSet) {
  eng::Transform* body = transform().Find("Enemy");
  if (!body) return;
  const eng::Vec3 p = body->localPosition();
  body->SetLocalPosition(eng::Vec3(offSet, p.y, p.z));
}

void EnemyMovement::Fall() {
  _isntDead = true;
  if (_myEnemyAnim) _myEnemyAnim->SetInteger("anim", 2);
}

void EnemyMovement::Update() {
  const float dt = eng::Time::deltaTime();
  // Without a crowd in the scene the enemy runs on as if it were far behind.
  const float d =
      _player ? eng::Distance(transform().position(), _player->position()) : std::numeric_limits<float>::infinity();
  auto switchColliderOn = [this] {
    if (transformGetChild1Collider) transformGetChild1Collider->SetEnabled(true);
  };
  auto setAnim = [this](int v) {
    if (_myEnemyAnim) _myEnemyAnim->SetInteger("anim", v);
  };

  // Never switches off here. After a touch on an agent has turned the collider off, this turns it
  // on again while the enemy is near.
  if (d <= enemyDistance) switchColliderOn();

  // A dead enemy must stay out of this block, or it would enable again what DeadEnemy has just
  // disabled.
  if (canAttack && !_isntDead) {
    if (d <= enemyAttackDistance) {
      if (_attackPlayer) _attackPlayer->SetEnabled(true);
      if (_enemyFollower) _enemyFollower->SetEnabled(false);
    }
    // With an attack distance of 5, an attacker keeps on at 9 and returns to the road at 10, while
    // a follower at 9 stays a follower until it gets to 5.
    if (d >= 2.0f * enemyAttackDistance) {
      if (_attackPlayer) _attackPlayer->SetEnabled(false);
      if (_enemyFollower) _enemyFollower->SetEnabled(true);
    }
  }

  // The speed ramps to its bound and stops there; the follower runs this frame at the frame's mean speed, so a
  // ramp covers the same road in few long frames as in many short ones.
  const float before = _speed;
  if (!_isntDead && d > _distance) {
    // The bound holds for the ramp alone: a speed set above it from outside is left as it is, not
    // cut down.
    if (_speed < kTopSpeed) _speed = std::min(_speed + _speedAdded * dt, kTopSpeed);
  } else {
    // The braking distance can be larger than enemyDistance, so the collider may come on here
    // first.
    switchColliderOn();
    if (_speed > kLowSpeed) _speed = std::max(_speed - _speedAdded * dt, kLowSpeed);
  }
  // Going from 10 to 12 in half a second gives 11, so 5.5 units of road; five frames of 0.1 s add
  // up to the same 5.5.
  const float frameSpeed = 0.5f * (before + _speed);

  if (_isntDead) {
    setAnim(2);
    // The follower gets 0 at once, although _speed itself is still ramping down.
    if (_enemyFollower) _enemyFollower->speed = 0.0f;
  } else {
    setAnim(1);
    if (_enemyFollower) _enemyFollower->speed = frameSpeed;
  }

  const GameManager* gm = GameManager::instance;
  if (gm && (gm->isLost || gm->isWon)) {
    // Taken once, before _isntDead is overwritten below; from the next frame on, the living could
    // no longer be told from the shot.
    if (!_endSeen) {
      _endSeen = true;
      _shotBeforeEnd = _isntDead;
    }
    _isntDead = true;
    // Has to follow the range switching above, which may have enabled one of the two in this very
    // frame.
    if (_enemyFollower) _enemyFollower->SetEnabled(false);
    if (_attackPlayer) _attackPlayer->SetEnabled(false);
    // In later frames _isntDead makes the branch above choose the falling animation for everyone;
    // this puts the living back to idle within the same update.
    if (!_shotBeforeEnd) setAnim(0);
  }
}

void EnemyMovement::OnValidate(eng::Validation& v) { CheckEnemyLayout(gameObject(), v); }

void EnemyMovement::CheckEnemyLayout(const eng::SceneObject& root, eng::Validation& v) {
  const eng::Transform& t = root.transform();
  const std::string who = "enemy '" + root.name + "': ";
  if (!root.GetComponent<EnemyMovement>()) v.Error(who + "no EnemyMovement on the root");
  if (!root.GetComponent<EnemyFollower>()) v.Error(who + "no EnemyFollower on the root");
  if (!t.Find("Enemy")) v.Error(who + "no direct child named \"Enemy\" (the body that gets the random offsets)");
  if (!root.GetComponent<eng::Animator>()) v.Warning(who + "no animation controller on the root (parameter \"anim\")");

  // Searches direct children only, because DeadEnemy takes the detection's parent for the root and
  // the spawner's list is matched against it. It stays null when none is found, and the checks
  // below allow for that.
  const EnemyDetection* detection = nullptr;
  for (const eng::Transform* c : t.children())
    if ((detection = c->gameObject().GetComponent<EnemyDetection>())) break;
  if (!detection) {
    v.Error(who + "no EnemyDetection on a direct child of the root: its death could never leave the spawner's list");
  } else if (const auto* capsule = detection->GetComponent<eng::CapsuleCollider>(); !capsule) {
    v.Error(who + "the EnemyDetection on '" + detection->gameObject().name + "' has no capsule collider beside it");
  } else if (!capsule->isTrigger) {
    v.Warning(who + "the detection's capsule collider is not a trigger");
  }

  // The attack finds the detection from its first child upwards, so where it sits matters.
  if (const AttackPlayer* attack = root.GetComponentInChildren<AttackPlayer>(true)) {
    const eng::SceneObject& holder = attack->gameObject();
    // Two layouts work. From the root, AttackPlayer starts its upward search at the first child,
    // so a detection on the second child would be missed; on the detection's own object the search
    // finds it there, even when it starts from a child of that object.
    bool placed = false;
    if (&holder == &root)
      placed = detection && t.childCount() > 0 && &t.GetChild(0)->gameObject() == &detection->gameObject();
    else
      placed = detection && &holder == &detection->gameObject();
    if (!placed)
      v.Error(who +
              "AttackPlayer must sit on the root with the detection's object as first child, or on the "
              "detection's object");
    if (attack->enabled()) v.Warning(who + "AttackPlayer should start disabled; the movement enables it in range");
  } else {
    v.Warning(who + "no AttackPlayer: the enemy never attacks");
  }
}
