#include "combat/EnemySpawner.h"

#include <algorithm>

#include "combat/EnemyMovement.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/scene/Runtime.h"

static eng::Registration<EnemySpawner> registration("EnemySpawner");

void EnemySpawner::Reflect(eng::TypeBuilder<EnemySpawner>& t) {
  t.Field("enemy", &EnemySpawner::enemy)
      .Field("enemiesToInstaniate", &EnemySpawner::enemiesToInstaniate)
      .Range(0, 1000)
      .Field("timeToSpownEnemy", &EnemySpawner::timeToSpownEnemy)
      .Range(0.05, 3600)
      .Op("DestroyAllComingEnemies", &EnemySpawner::DestroyAllComingEnemies);
}

void EnemySpawner::Awake() {
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { StartUp(); });
}

void EnemySpawner::Start() { StartUp(); }

void EnemySpawner::StartUp() {
  eng::Transform& self = transform();
  for (int i = self.childCount() - 1; i >= 0; --i) eng::Destroy(self.GetChild(i)->gameObject());
  enemies.clear();
  _init = false;
  // A wave still waiting from the previous run must not land in this one.
  if (_instEnemiesRoutine) StopRoutine(_instEnemiesRoutine);
  _instEnemiesRoutine = StartRoutine(InstEnemies());
}

eng::Routine EnemySpawner::InstEnemies() {
  while (!GameManager::instance || !GameManager::instance->isGameStart) co_await eng::NextFrame();
  co_await eng::WaitSeconds(1.54f);
  InstEnemiesInDie(enemiesToInstaniate);
  co_await eng::NextFrame();
  _init = true;
  _instEnemiesRoutine = {};
}

void EnemySpawner::Update() {
  // An enemy removed by other means than its death (its health object was the root) is no longer live.
  std::erase_if(enemies, [](const eng::Ref<eng::Transform>& e) { return !e; });

  const GameManager* gm = GameManager::instance;
  if (!_init || !gm || gm->onfinishLine || gm->isLost) return;
  const float now = eng::Time::time();
  if (now > _timer) {
    // The next one is due an interval after this one was due, not after the frame that noticed it: the stream
    // keeps its cadence at any frame rate. A due time more than an interval behind (the first of a run) starts
    // the cadence afresh.
    const float next = _timer + timeToSpownEnemy;
    _timer = next > now ? next : now + timeToSpownEnemy;
    InstEnemiesInDie();
  }
}

void EnemySpawner::InstEnemiesInDie(int totalEnemies) {
  for (int i = 0; i < totalEnemies; ++i) InstEnemiesInDie();
}

void EnemySpawner::InstEnemiesInDie() {
  if (!enemy) return;  // refused at load; a spawner built in code without a template spawns nothing
  eng::SceneObject& e = eng::Instantiate(*enemy, &transform());
  enemies.emplace_back(&e.transform());
}

void EnemySpawner::RemoveFromList(eng::Transform* enemyRoot) {
  if (!enemyRoot) return;
  auto it = std::find_if(enemies.begin(), enemies.end(),
                         [enemyRoot](const eng::Ref<eng::Transform>& e) { return e.Raw() == enemyRoot; });
  if (it != enemies.end()) enemies.erase(it);
}

void EnemySpawner::DestroyAllComingEnemies() {
  // An enemy's collider stays off until it comes near the crowd: those still off are on their way.
  size_t w = 0;
  for (size_t r = 0; r < enemies.size(); ++r) {
    eng::Transform* root = enemies[r].Get();
    if (!root) continue;  // already gone
    auto* collider = root->gameObject().GetComponentInChildren<eng::CapsuleCollider>();
    if (collider && !collider->enabled()) {
      eng::Destroy(root->gameObject());
      continue;
    }
    enemies[w++] = enemies[r];
  }
  enemies.resize(w);
}

void EnemySpawner::OnValidate(eng::Validation& v) {
  if (!enemy) {
    v.Error("no enemy template set (field 'enemy')");
    return;
  }
  // The template's own layout is checked by its EnemyMovement when the template loads.
  if (!enemy->GetComponent<EnemyMovement>())
    v.Error("enemy template '" + enemy->name + "' has no EnemyMovement on its root: it is not an enemy");
}
