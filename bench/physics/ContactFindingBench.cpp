// Contact finding: 500 moving trigger colliders among 2,000, ours beside Bullet's broadphase and narrowphase
// (btDbvtBroadphase + btCollisionWorld) on the same shapes and the same motion. The side-by-side runs time
// both worlds step by step on identical poses and report the medians and their ratio.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

constexpr int kObjects = 2000;
constexpr int kMoving = 500;
constexpr float kStep = 0.02f;
constexpr float kTouch = 1e-4f;

// One collider of the scene: enemies, crates and pickups standing still, bullets and runners moving.
struct Item {
  ShapeKind kind;
  Vec3 position;
  Quat rotation;
  float radius = 0.0f;
  float height = 0.0f;
  Vec3 size{0.0f};
  bool moving = false;
  Vec3 velocity{0.0f};
};

// The area grows with the count so that the density stays that of the 2,000-object scene.
float HalfArea(int objects) { return 40.0f * std::sqrt(float(objects) / float(kObjects)); }

std::vector<Item> MakeScene(int objects = kObjects) {
  const float half = HalfArea(objects);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
  std::vector<Item> items;
  for (int i = 0; i < objects; ++i) {
    Item it;
    it.moving = i % (kObjects / kMoving) == 0;
    it.position = {range(-half, half), range(0.0f, 2.0f), range(-half, half)};
    it.rotation = Euler(0.0f, range(0.0f, 360.0f), 0.0f);
    if (it.moving) {
      it.kind = unit(rng) < 0.7f ? ShapeKind::Sphere : ShapeKind::Capsule;
      it.radius = range(0.2f, 0.5f);
      it.height = range(1.0f, 2.0f);
      const float a = range(0.0f, 2.0f * kPi);
      it.velocity = Vec3(std::cos(a), 0.0f, std::sin(a)) * range(3.0f, 12.0f);
    } else {
      const float k = unit(rng);
      it.kind = k < 0.4f ? ShapeKind::Box : (k < 0.8f ? ShapeKind::Capsule : ShapeKind::Sphere);
      it.radius = range(0.3f, 0.8f);
      it.height = range(1.5f, 3.0f);
      it.size = {range(0.5f, 2.5f), range(0.5f, 2.5f), range(0.5f, 2.5f)};
    }
    items.push_back(it);
  }
  return items;
}

// The next step of the moving items: straight on, bouncing off the edges of the area.
void Advance(std::vector<Item>& items) {
  const float half = HalfArea(int(items.size()));
  for (Item& it : items) {
    if (!it.moving) continue;
    for (int k : {0, 2}) {
      const float next = it.position[k] + it.velocity[k] * kStep;
      if (next < -half || next > half) it.velocity[k] = -it.velocity[k];
    }
    it.position += it.velocity * kStep;
  }
}

// Our world, on scene objects. Moving items are moved by transform, or carried by bodies.
class OurScene {
 public:
  OurScene(const std::vector<Item>& items, bool bodies) {
    for (const Item& it : items) {
      SceneObject& o = _rt.CreateObject("item");
      o.transform().SetPositionAndRotation(it.position, it.rotation);
      Collider* c = nullptr;
      switch (it.kind) {
        case ShapeKind::Sphere: {
          auto& s = o.AddComponent<SphereCollider>();
          s.radius = it.radius;
          c = &s;
          break;
        }
        case ShapeKind::Capsule: {
          auto& s = o.AddComponent<CapsuleCollider>();
          s.radius = it.radius;
          s.height = it.height;
          c = &s;
          break;
        }
        case ShapeKind::Box: {
          auto& s = o.AddComponent<BoxCollider>();
          s.size = it.size;
          c = &s;
          break;
        }
      }
      c->isTrigger = it.moving;
      Rigidbody* body = nullptr;
      if (it.moving && bodies) {
        body = &o.AddComponent<Rigidbody>();
        body->useGravity = false;
      }
      _objects.push_back(&o);
      _bodies.push_back(body);
    }
  }
  void Step(const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].moving) continue;
      if (_bodies[i]) _bodies[i]->velocity = items[i].velocity;  // the world moves it by exactly this
      else _objects[i]->transform().SetPosition(items[i].position);
    }
    _rt.physics().Step(kStep);
  }
  size_t contacts() { return _rt.physics().contactCount(); }

 private:
  Runtime _rt;
  std::vector<SceneObject*> _objects;
  std::vector<Rigidbody*> _bodies;
};

btTransform BtPose(const Item& it) {
  btTransform t;
  t.setIdentity();
  t.setOrigin(btVector3(it.position.x, it.position.y, it.position.z));
  t.setRotation(btQuaternion(it.rotation.x, it.rotation.y, it.rotation.z, it.rotation.w));
  return t;
}

// Bullet's collision world with the same shapes, set up as Bullet is at its best here: still objects static
// and asleep, only the moving ones' bounds updated, no pairs between two still objects.
class BulletScene {
 public:
  explicit BulletScene(const std::vector<Item>& items)
      : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_config) {
    _world.setForceUpdateAllAabbs(false);
    for (const Item& it : items) {
      std::unique_ptr<btCollisionShape> shape;
      switch (it.kind) {
        case ShapeKind::Sphere: shape = std::make_unique<btSphereShape>(it.radius); break;
        case ShapeKind::Capsule:
          shape = std::make_unique<btCapsuleShape>(it.radius, std::max(it.height - 2.0f * it.radius, 0.0f));
          break;
        case ShapeKind::Box: {
          auto box = std::make_unique<btBoxShape>(btVector3(it.size.x, it.size.y, it.size.z) * 0.5f);
          box->setMargin(0.0f);
          shape = std::move(box);
          break;
        }
      }
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      o->setWorldTransform(BtPose(it));
      if (it.moving) {
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(DISABLE_DEACTIVATION);
        _world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      } else {
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        _world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
      }
      _shapes.push_back(std::move(shape));
      _objects.push_back(std::move(o));
    }
  }
  ~BulletScene() {
    for (auto& o : _objects) _world.removeCollisionObject(o.get());
  }
  void Step(const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].moving) _objects[i]->setWorldTransform(BtPose(items[i]));
    _world.performDiscreteCollisionDetection();
    // The touching pairs, as ours keeps them.
    _contacts = 0;
    for (int m = 0; m < _dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p)
        if (manifold->getContactPoint(p).getDistance() <= kTouch) {
          ++_contacts;
          break;
        }
    }
  }
  size_t contacts() const { return _contacts; }

 private:
  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btCollisionWorld _world;
  std::vector<std::unique_ptr<btCollisionShape>> _shapes;
  std::vector<std::unique_ptr<btCollisionObject>> _objects;
  size_t _contacts = 0;
};

constexpr int kWarmUp = 50;

// Steps the worlds together on the same poses for a while before anything is timed.
template <typename... Worlds>
void WarmUp(std::vector<Item>& items, Worlds&... worlds) {
  for (int i = 0; i < kWarmUp; ++i) {
    Advance(items);
    (worlds.Step(items), ...);
  }
}

// Warms the world up, then times one step of it per iteration.
template <typename World>
void TimeSteps(benchmark::State& state, std::vector<Item>& items, World& world) {
  WarmUp(items, world);
  for (auto _ : state) {
    Advance(items);
    world.Step(items);
  }
}

void BM_OursMovedByTransform(benchmark::State& state) {
  std::vector<Item> items = MakeScene();
  OurScene ours(items, false);
  TimeSteps(state, items, ours);
  state.counters["contacts"] = double(ours.contacts());
}
BENCHMARK(BM_OursMovedByTransform)->Unit(benchmark::kMicrosecond);

void BM_OursSweptBodies(benchmark::State& state) {
  std::vector<Item> items = MakeScene();
  OurScene ours(items, true);
  TimeSteps(state, items, ours);
  state.counters["contacts"] = double(ours.contacts());
}
BENCHMARK(BM_OursSweptBodies)->Unit(benchmark::kMicrosecond);

void BM_Bullet(benchmark::State& state) {
  std::vector<Item> items = MakeScene();
  BulletScene bullet(items);
  TimeSteps(state, items, bullet);
  state.counters["contacts"] = double(bullet.contacts());
}
BENCHMARK(BM_Bullet)->Unit(benchmark::kMicrosecond);

// The same density at growing counts (a quarter of them moving): the time per collider should stay flat.
void BM_OursScaling(benchmark::State& state) {
  std::vector<Item> items = MakeScene(int(state.range(0)));
  OurScene ours(items, true);
  TimeSteps(state, items, ours);
  state.counters["per_collider"] =
      benchmark::Counter(double(items.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OursScaling)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Both worlds stepped alternately on the same poses; medians of the per-step times and their ratio
// (above 1: ours is faster). Arg 0: ours moved by transform (like for like); 1: ours sweeping bodies.
void BM_SideBySide(benchmark::State& state) {
  const bool bodies = state.range(0) == 1;
  std::vector<Item> items = MakeScene();
  OurScene ours(items, bodies);
  BulletScene bullet(items);
  WarmUp(items, ours, bullet);
  using Clock = std::chrono::steady_clock;
  std::vector<double> ourTimes, bulletTimes;
  size_t ourContacts = 0, bulletContacts = 0;
  for (auto _ : state) {
    Advance(items);
    const auto t0 = Clock::now();
    ours.Step(items);
    const auto t1 = Clock::now();
    bullet.Step(items);
    const auto t2 = Clock::now();
    ourTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    bulletTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    ourContacts += ours.contacts();
    bulletContacts += bullet.contacts();
  }
  const double o = Median(ourTimes), b = Median(bulletTimes);
  state.counters["ours_us"] = o;
  state.counters["bullet_us"] = b;
  state.counters["bullet_over_ours"] = o > 0.0 ? b / o : 0.0;
  state.counters["contacts_ours"] = double(ourContacts) / double(std::max<size_t>(ourTimes.size(), 1));
  state.counters["contacts_bullet"] = double(bulletContacts) / double(std::max<size_t>(bulletTimes.size(), 1));
}
BENCHMARK(BM_SideBySide)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
