// One game frame under combat load: agents all firing, enemies following the road, bullets in flight, with
// real trigger contacts (bullets killing enemies). The load is a percentage of 60 agents, 400 enemies and
// 2,000 bullets; the populations are topped up after every frame so each measured frame carries the same load.
//
//   bench_combat --benchmark_filter=StressFrame
//
// The complexity line at the end fits the time per frame against the load; it should read close to O(N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "combat/AttackPlayer.h"
#include "combat/Bulet.h"
#include "combat/Enemy.h"
#include "combat/EnemyDetection.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemyMovement.h"
#include "combat/EnemySpawner.h"
#include "combat/Weapon.h"
#include "game/GameManager.h"
#include "paths/BezierPath.h"
#include "paths/PathReload.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/LoadContext.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"
#include "presentation/AutoDestroy.h"

namespace {

constexpr int kAgents = 60;
constexpr int kEnemies = 400;
constexpr int kBullets = 2000;
constexpr float kRoadLength = 1000.0f;
// Half the width of the band the crowd shoots along, at the full load. The band grows with the load so the
// density of bullets and enemies (and so the contacts per collider) stays the same at every load.
constexpr float kFullHalfWidth = 12.0f;
constexpr double kDt = 1.0 / 60.0;

// Sets a designer field the way loading data does (the muzzle and flash are private designer settings).
template <class C>
void SetDesignerField(C& c, const char* field, const eng::Json& value, eng::SceneObject* target = nullptr) {
  const eng::FieldInfo* f = eng::ComponentTypeOf<C>().FindField(field);
  if (!f) std::abort();
  eng::LoadContext ctx;
  f->read(c, value, ctx);
  for (auto& ref : ctx.pendingRefs)
    if (target) ref.assign(*target);
}

class StressScene {
 public:
  explicit StressScene(int percent)
      : _agents(kAgents * percent / 100),
        _enemies(kEnemies * percent / 100),
        _bullets(kBullets * percent / 100),
        _halfWidth(kFullHalfWidth * static_cast<float>(percent) / 100.0f) {
    eng::Log::SetConsoleEnabled(false);
    eng::Random::InitState(42);
    EnemyFollower::maxEmenyDistance = 0.0f;

    _gm = &_rt.CreateObject("GameManager").AddComponent<GameManager>();
    _gm->isGameStart = true;

    // The road runs towards the crowd, which stands just past its end, facing back along it.
    eng::SceneObject& road = _rt.CreateObject("Road");
    auto& reload = road.AddComponent<PathReload>();
    const std::vector<eng::Vec3> pts = {eng::Vec3(0, 0, -kRoadLength), eng::Vec3(0, 0, -kRoadLength / 2),
                                        eng::Vec3(0, 0, 0)};
    reload.bezierPath = std::make_shared<BezierPath>(pts, false, PathSpace::xyz);
    reload.PathCreated();
    eng::SceneObject& crowd = _rt.CreateObject("Crowd");
    crowd.tag = "Crowd";
    crowd.transform().SetPosition(eng::Vec3(0, 0, 5));

    BuildTemplates();
    for (int i = 0; i < _agents; ++i) MakeAgent(crowd, i);

    eng::SceneObject& s = _rt.CreateObject("Spawner");
    _spawner = &s.AddComponent<EnemySpawner>();
    _spawner->enemy = _enemyTemplate->ref();
    _spawner->SetEnabled(false);  // the stream is replaced by the top-up below
    TopUp();
  }

  ~StressScene() { EnemyFollower::maxEmenyDistance = 0.0f; }

  void Frame() { _rt.Frame(kDt); }
  // Brings every population back to its load (outside the measured frame).
  void TopUp();

  int liveEnemies() const { return static_cast<int>(_spawner->enemies.size()); }
  int liveBullets() const { return _liveBullets; }
  int kills() const { return _gm->ScoreAchived(); }

 private:
  void BuildTemplates() {
    _impact = &_rt.CreateDormantObject("Impact");
    _impact->AddComponent<AutoDestroy>().time = 0.2f;

    _bullet = &_rt.CreateDormantObject("Bullet");
    _bullet->tag = "Bullet";
    auto& b = _bullet->AddComponent<Bulet>();
    b.damage = 1.0f;
    b.TimeToDestroy = 2.0f;
    b.Effects = _impact->ref();
    b.buleteTypes = Bulet::BuleteType::ak;
    auto& bc = _bullet->AddComponent<eng::SphereCollider>();
    bc.isTrigger = true;
    bc.radius = 0.15f;
    auto& body = _bullet->AddComponent<eng::Rigidbody>();
    body.useGravity = false;

    _flash = &_rt.CreateDormantObject("MuzzleFlash");
    _flash->AddComponent<AutoDestroy>().time = 0.05f;

    // The enemy layout the game's template has.
    _enemyTemplate = &_rt.CreateDormantObject("Enemy");
    auto& anim = _enemyTemplate->AddComponent<eng::Animator>();
    anim.parameters.push_back(eng::AnimatorParameter{"anim", "int", 0.0f});
    for (const char* state : {"Idle", "Run", "Dead"}) {
      anim.states.emplace_back();
      anim.states.back().name = state;
    }
    for (int v = 0; v < 3; ++v) {
      eng::AnimatorTransition t;
      t.to = anim.states[v].name;
      t.conditions.push_back(eng::AnimatorCondition{"anim", "equals", static_cast<float>(v)});
      anim.transitions.push_back(t);
    }
    anim.defaultState = "Idle";
    auto& follower = _enemyTemplate->AddComponent<EnemyFollower>();
    follower.speed = 5.0f;
    follower.move = true;
    follower.smouthRotation = true;
    follower.dampping = 10.0f;
    _enemyTemplate->AddComponent<AttackPlayer>().SetEnabled(false);
    auto& movement = _enemyTemplate->AddComponent<EnemyMovement>();
    movement.roadWidth = 1.5f;
    movement.enemyDistance = 2.0f * kRoadLength;  // colliders on at once: every enemy can be hit
    movement.enemyAttackDistance = 1.5f;
    movement.SetSpeed(6.0f);
    eng::SceneObject& det = _rt.CreateDormantObject("Detection");
    det.tag = "Enemy";
    det.transform().SetParent(&_enemyTemplate->transform(), false);
    det.AddComponent<EnemyDetection>();
    auto& capsule = det.AddComponent<eng::CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    capsule.center = eng::Vec3(0, 1, 0);
    det.AddComponent<Enemy>().SetDamageToDie(1.0f);
    eng::SceneObject& bodyObject = _rt.CreateDormantObject("Enemy");
    bodyObject.transform().SetParent(&_enemyTemplate->transform(), false);
  }

  void MakeAgent(eng::SceneObject& crowd, int i) {
    eng::SceneObject& a = _rt.CreateObject("Agent", &crowd.transform());
    a.tag = "Player";
    // Five rows, the columns spread over the band.
    const int columns = std::max(1, _agents / 5);
    const float x = -_halfWidth + 2.0f * _halfWidth * (static_cast<float>(i % columns) + 0.5f) / static_cast<float>(columns);
    a.transform().SetLocalPosition(eng::Vec3(x, 0, 0.5f * static_cast<float>(i / columns)));
    a.transform().SetRotation(eng::Euler(0, 180, 0));  // facing back along the road
    a.AddComponent<eng::SphereCollider>().isTrigger = true;
    auto& ab = a.AddComponent<eng::Rigidbody>();
    ab.isKinematic = true;
    ab.useGravity = false;
    eng::SceneObject& gun = _rt.CreateObject("Ak", &a.transform());
    gun.transform().SetLocalPosition(eng::Vec3(0, 1, 0.3f));
    eng::SceneObject& muzzle = _rt.CreateObject("Muzzle", &gun.transform());
    muzzle.transform().SetLocalPosition(eng::Vec3(0, 0, 0.3f));
    // The cycle lengths are spread so the guns do not all fire on the same frame.
    auto& w = gun.AddComponent<Weapon>();
    w.guntype = Weapon::GunsType::ak;
    w.timeBtweenShots = 0.8f + 0.4f * eng::Random::Value();
    for (int s = 0; s < 3; ++s) w.buletes.push_back(Weapon::BuleteType{"ak", _bullet->ref()});
    SetDesignerField(w, "_shootingPoint", "Muzzle", &muzzle);
    SetDesignerField(w, "_muzelFlash", "#MuzzleFlash", _flash);
  }

  eng::Runtime _rt;
  int _agents, _enemies, _bullets;
  float _halfWidth;
  GameManager* _gm = nullptr;
  EnemySpawner* _spawner = nullptr;
  eng::SceneObject* _impact = nullptr;
  eng::SceneObject* _bullet = nullptr;
  eng::SceneObject* _flash = nullptr;
  eng::SceneObject* _enemyTemplate = nullptr;
  int _liveBullets = 0;
};

void StressScene::TopUp() {
  while (liveEnemies() < _enemies) {
    _spawner->InstEnemiesInDie(1);
    eng::Transform& root = *_spawner->enemies.back();
    auto* f = root.gameObject().GetComponent<EnemyFollower>();
    f->distanceTravelled = eng::Random::Range(0.55f, 0.97f) * kRoadLength;
    f->xSet = eng::Random::Range(-_halfWidth, _halfWidth);
  }
  // The guns' own shots count towards the bullets in flight; strays fired along the lanes make up the rest.
  _liveBullets = 0;
  for (const Bulet* b : _rt.FindObjectsOfType<Bulet>()) _liveBullets += b->gameObject().isDestroyPending() ? 0 : 1;
  for (; _liveBullets < _bullets; ++_liveBullets) {
    const eng::Vec3 at(eng::Random::Range(-_halfWidth, _halfWidth), 1.0f, -eng::Random::Range(0.0f, 100.0f));
    eng::SceneObject& b = eng::Instantiate(*_bullet, at, eng::Euler(0, 180, 0));
    b.GetComponent<eng::Rigidbody>()->AddImpulse(eng::Vec3(0, 0, -50));
  }
}

void StressFrame(benchmark::State& state) {
  const int percent = static_cast<int>(state.range(0));
  StressScene scene(percent);
  for (int i = 0; i < 180; ++i) {
    scene.Frame();
    scene.TopUp();
  }  // into the steady state: dying enemies, expiring bullets
  const int killsBefore = scene.kills();
  int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame();
    state.PauseTiming();
    scene.TopUp();
    state.ResumeTiming();
    ++frames;
  }
  state.SetComplexityN(percent);
  state.counters["enemies"] = scene.liveEnemies();
  state.counters["bullets"] = scene.liveBullets();
  state.counters["kills/frame"] = frames ? static_cast<double>(scene.kills() - killsBefore) / frames : 0.0;
}

}  // namespace

BENCHMARK(StressFrame)->Arg(25)->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
