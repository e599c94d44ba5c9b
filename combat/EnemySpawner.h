#pragma once
// The one enemy source of the game scene. After the start button it waits 1.54 s, creates a first wave in one
// frame, then adds one enemy every `timeToSpownEnemy` seconds until an agent reaches the finish or the run is
// lost. `enemies` lists the live enemies' roots; the crowd's win check waits for it to empty.
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

class EnemySpawner : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> enemy;  // the enemy template
  int enemiesToInstaniate = 0;
  // Roots of the live enemies created since the last reset, in creation order. Read it; never write it.
  std::vector<eng::Ref<eng::Transform>> enemies;
  float timeToSpownEnemy = 0.1f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;

  // Creates `totalEnemies` enemies now (none for 0 or less).
  void InstEnemiesInDie(int totalEnemies);
  // Forgets an enemy (its death). Nothing happens when it is not listed.
  void RemoveFromList(eng::Transform* enemy);
  // Destroys and forgets every listed enemy that has not yet come near the crowd (its collider still off).
  void DestroyAllComingEnemies();

  bool isInitialised() const { return _init; }

  static void Reflect(eng::TypeBuilder<EnemySpawner>& t);

 private:
  void StartUp();
  eng::Routine InstEnemies();
  void InstEnemiesInDie();

  float _timer = 0.0f;
  bool _init = false;
  eng::RoutineHandle _instEnemiesRoutine;
};
