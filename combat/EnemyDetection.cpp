/*
 * Turns trigger contacts into an enemy's fate, chosen by the tag of the other object. Bullets and
 * obstacles kill it, a player does so only while isAttacking is set by AttackPlayer, and the
 * finish swaps the chase for an attack without end. Deaths all pass through DeadEnemy, which stops
 * the enemy's other components, takes it off the spawner's list, scores it and raises OnEnemyDied.
 */
#include "combat/EnemyDetection.h"

#include "combat/AttackPlayer.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemyMovement.h"
#include "combat/EnemySpawner.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "platform/data/Validation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/scene/Runtime.h"

eng::Event<eng::Vec3, int> EnemyDetection::OnEnemyDied;

static eng::Registration<EnemyDetection> registration("EnemyDetection");

void EnemyDetection::Reflect(eng::TypeBuilder<EnemyDetection>& t) {
  t.Field("isAttacking", &EnemyDetection::isAttacking).Field("isCollided", &EnemyDetection::isCollided);
}

void EnemyDetection::Start() {
  // Looked up now and kept, because DeadEnemy uses them after detaching this object, when a search
  // through the parents would no longer reach them.
  _enemyFollower = GetComponentInParent<EnemyFollower>();
  _enemyMovement = GetComponentInParent<EnemyMovement>();
  _enemySpawner = GetComponentInParent<EnemySpawner>();
  _attackPlayer = GetComponentInParent<AttackPlayer>();
}

void EnemyDetection::OnTriggerEnter(eng::Collider& other) {
  eng::SceneObject& o = other.gameObject();
  if (o.CompareTag("Bullet") || o.CompareTag("Obstacle")) {
    DeadEnemy();
  } else if (o.CompareTag("Player")) {
    // Past the finish line the movement that switches the collider back on near the crowd is off for good:
    // keep it on there, or the enemy could never be shot again and the level never won.
    auto* movement = GetComponentInParent<EnemyMovement>();
    if (!movement || movement->enabled())
      if (auto* capsule = GetComponent<eng::CapsuleCollider>()) capsule->SetEnabled(false);
    // An enemy that merely runs into an agent while following the road costs nobody a life.
    if (isAttacking) {
      if (Crawd::instance) Crawd::instance->RemoveAgent(o);
      DeadEnemy();
    }
  } else if (o.CompareTag("Finish")) {
    if (auto* movement = GetComponentInParent<EnemyMovement>()) movement->SetEnabled(false);
    if (_attackPlayer) {
      _attackPlayer->SetEnabled(true);
      _attackPlayer->untilTheEnd = true;
    }
  }
}

void EnemyDetection::DeadEnemy() {
  // Lets one death through: a bullet and an obstacle touched in the same frame still score once.
  if (!isCollided) return;
  // Must be read before the detach below, which leaves this object without a parent; the spawner's
  // list and the final destroy both need the root.
  eng::Transform* root = transform().parent();
  transform().SetParent(nullptr, true);
  isCollided = false;
  if (_enemyMovement) _enemyMovement->Fall();
  if (_enemyFollower) _enemyFollower->SetEnabled(false);
  if (_attackPlayer) _attackPlayer->SetEnabled(false);
  // Leaves the list at once rather than when the object goes 3 seconds later, so the list does not
  // count the dying.
  if (_enemySpawner) _enemySpawner->RemoveFromList(root);
  constexpr int kPoints = 1;
  if (GameManager* gm = GameManager::instance) {
    gm->SetScoreAchived(gm->ScoreAchived() + kPoints);
    gm->AddFeedBack();
  }
  // Comes after the score update, so listeners that read the score already see this death in it.
  OnEnemyDied.Invoke(transform().position(), kPoints);
  if (root) eng::Destroy(root->gameObject(), 3.0f);
  // The detach made this object a tree of its own, so destroying the root does not take it along.
  eng::Destroy(gameObject(), 3.0f);
}

void EnemyDetection::OnValidate(eng::Validation& v) {
  if (!GetComponent<eng::CapsuleCollider>())
    v.Error("the enemy's detection needs a capsule trigger collider on its own object");
  if (!transform().parent())
    v.Error("the enemy's detection must sit on a direct child of the enemy's root (the root is what dies)");
}
