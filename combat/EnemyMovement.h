#pragma once
// The chase controller on an enemy's root: regulates the road speed by the distance to the crowd, switches
// the enemy's collider on near the crowd, switches between following the road and a direct attack (with a
// band from a to 2a so it does not flicker), and freezes the enemy when the run ends.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace eng {
class Animator;
class CapsuleCollider;
class Validation;
}  // namespace eng
class EnemyFollower;
class AttackPlayer;

class EnemyMovement : public eng::Component {
 public:
  float roadWidth = 0.0f;
  float enemyDistance = 0.0f;
  float enemyAttackDistance = 0.0f;
  float xOffSet = 0.0f;
  bool _isntDead = false;  // dead or run over: the enemy stops chasing
  bool canAttack = false;
  eng::Ref<eng::Transform> _player;  // the crowd
  eng::Ref<eng::CapsuleCollider> transformGetChild1Collider;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;

  // The enemy was shot or ran into an agent: it stops chasing and falls, even where its movement is off
  // (past the finish line).
  void Fall();
  // Sets the body's sideways offset, keeping its height and depth.
  void UpdateXOffSet(float offSet);
  eng::Routine AbleToAttack(float delay);

  float speed() const { return _speed; }
  void SetSpeed(float s) { _speed = s; }
  float brakingDistance() const { return _distance; }
  void SetBrakingDistance(float d) { _distance = d; }
  float speedAdded() const { return _speedAdded; }
  void SetSpeedAdded(float a) { _speedAdded = a; }

  // Checks the layout the enemy's components rely on; used for the enemy template and by the spawner.
  static void CheckEnemyLayout(const eng::SceneObject& root, eng::Validation& v);

  static void Reflect(eng::TypeBuilder<EnemyMovement>& t);

 private:
  void ChangeOffSet();

  float _speed = 0.0f;
  float _distance = 5.0f;
  float _speedAdded = 4.0f;
  // Whether the run's end found this enemy already shot: the end stands the living ones idle, and a shot one
  // (the last enemy of a won level falls in the very frame that wins it) must keep falling.
  bool _endSeen = false;
  bool _shotBeforeEnd = false;
  eng::Ref<eng::Animator> _myEnemyAnim;
  eng::Ref<EnemyFollower> _enemyFollower;
  eng::Ref<AttackPlayer> _attackPlayer;
};
