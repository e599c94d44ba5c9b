#pragma once
// An enemy's reactions to what touches its capsule trigger, and its one-time death. Sits on a direct child of
// the enemy's root, beside that capsule collider.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class EnemyFollower;
class EnemyMovement;
class EnemySpawner;
class AttackPlayer;

class EnemyDetection : public eng::Component {
 public:
  // Raised once per enemy death, with where it fell and the points it scored.
  static eng::Event<eng::Vec3, int> OnEnemyDied;

  bool isAttacking = false;
  bool isCollided = true;  // still alive

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnValidate(eng::Validation& v) override;

  static void Reflect(eng::TypeBuilder<EnemyDetection>& t);

 private:
  void DeadEnemy();

  eng::Ref<EnemyFollower> _enemyFollower;
  eng::Ref<EnemyMovement> _enemyMovement;
  eng::Ref<EnemySpawner> _enemySpawner;
  eng::Ref<AttackPlayer> _attackPlayer;
};
