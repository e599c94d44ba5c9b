#pragma once
// The direct attack: runs straight at one agent of the crowd, chosen at random when first enabled.
#include "platform/scene/Component.h"

class EnemyDetection;

class AttackPlayer : public eng::Component {
 public:
  eng::Ref<eng::Transform> _player;  // the agent under attack
  eng::Ref<EnemyDetection> _enemyDetection;

  // Set by the finish line: no chase controller will ever call this attacker off again, so once its agent is
  // gone it picks another instead of standing still for good (which would leave the level unable to end).
  bool untilTheEnd = false;

  void Start() override;
  void Update() override;
  void ReParent() {}

  float attackSpeed() const { return _attackSpeed; }
  void SetAttackSpeed(float s) { _attackSpeed = s; }

  // Picks tested before an attacker gives up on a crowd of dead agents.
  static constexpr int kMaxPicks = 102;

  static void Reflect(eng::TypeBuilder<AttackPlayer>& t);

 private:
  // Picks a live agent of the crowd as the target; false when none was found in kMaxPicks tries.
  bool ChooseTarget();
  void MarkAttacking();

  float _attackSpeed = 0.0f;
};
