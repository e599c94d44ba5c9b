#pragma once
// The direct attack: runs straight at one agent of the crowd, chosen at random when first enabled.
#include "platform/scene/Component.h"

class EnemyDetection;

class AttackPlayer : public eng::Component {
 public:
  eng::Ref<eng::Transform> _player;  // the agent under attack
  eng::Ref<EnemyDetection> _enemyDetection;

  void Start() override;
  void Update() override;
  void ReParent() {}

  float attackSpeed() const { return _attackSpeed; }
  void SetAttackSpeed(float s) { _attackSpeed = s; }

  // Picks tested before an attacker gives up on a crowd of dead agents.
  static constexpr int kMaxPicks = 102;

  static void Reflect(eng::TypeBuilder<AttackPlayer>& t);

 private:
  float _attackSpeed = 0.0f;
};
