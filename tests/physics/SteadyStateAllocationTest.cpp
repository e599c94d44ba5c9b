// A step of a scene in steady motion allocates nothing: the working sets keep their room between steps.
// Counted with a replacement of the global allocation functions, which forward to malloc and free. The
// address sanitizer keeps its own allocation functions (ours would mismatch with its), so the count is left
// to the plain builds there.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "PhysicsTestKit.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountAllocations = false;
#else
constexpr bool kCountAllocations = true;
#endif
std::atomic<long> gAllocations{0};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace eng;
using namespace physics_test;

namespace {

class Counter : public Component {
 public:
  int hits = 0;
  void OnTriggerEnter(Collider&) override { ++hits; }
};

TEST(SteadyState, AStepAllocatesNothing) {
  if (!kCountAllocations) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
  Runtime rt;
  constexpr int kPeriod = 50;
  std::vector<SceneObject*> movers;
  std::vector<Vec3> origins;
  for (int i = 0; i < 200; ++i) {
    const float x = float(i % 20) * 2.0f, z = float(i / 20) * 2.0f;
    const ShapeDesc s = i % 2 ? Box({x, 0, z}, {1, 1, 1}) : Capsule({x, 0, z}, 0.4f, 2.0f);
    MakeShapeObject(rt, "still", s, false);
  }
  for (int i = 0; i < 40; ++i) {
    const Vec3 at{float(i % 10) * 4.0f + 1.0f, 0.0f, float(i / 10) * 5.0f + 1.0f};
    Collider& c = MakeShapeObject(rt, "mover", Sphere(at, 0.3f), true);
    c.gameObject().AddComponent<Counter>();
    if (i % 2) c.gameObject().AddComponent<Rigidbody>().isKinematic = true;  // swept ones too
    movers.push_back(&c.gameObject());
    origins.push_back(at);
  }
  int hits = 0;
  auto step = [&](int k, bool count) {
    // Exactly periodic poses, so the contact sets repeat and every buffer reaches its high-water mark.
    const float phase = 2.0f * kPi * float(k % kPeriod) / kPeriod;
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->transform().SetPosition(origins[i] + Vec3(3.0f * std::sin(phase + float(i)), 0, 2.0f * std::cos(phase)));
    const long before = gAllocations.load();
    rt.physics().Step(0.02f);
    if (count) {
      EXPECT_EQ(gAllocations.load() - before, 0) << "step " << k;
    }
  };
  for (int k = 0; k < 3 * kPeriod; ++k) step(k, false);
  for (SceneObject* m : movers) hits -= m->GetComponent<Counter>()->hits;
  for (int k = 3 * kPeriod; k < 5 * kPeriod; ++k) step(k, true);
  for (SceneObject* m : movers) hits += m->GetComponent<Counter>()->hits;
  EXPECT_GT(hits, 100) << "nothing happened in the measured steps";
}

}  // namespace
