// Path queries run every frame for every follower: they must not allocate. This program counts every
// allocation through the replaceable global operator new (all its non-aligned forms, so that new and delete
// always pair up).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "paths/PathTestUtil.h"
#include "paths/VertexPath.h"

namespace {
// Starts at zero before dynamic initialisation runs, so allocations made by static constructors
// count too; atomic because any thread may call operator new.
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  ++gAllocations;
  // malloc(0) may return null, which would end in a bad_alloc here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once, not twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Plain free fits these forms because the operator new forms above all take their memory from
// malloc.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(PathQueries, AllocateNothing) {
  const auto road = pathtest::MakeRoad(pathtest::GridRoute(6, 20.0f, 5u), 10);
  for (PathSpace space : {PathSpace::xyz, PathSpace::xz}) {
    const long beforeBuild = gAllocations.load();
    BezierPath bezier(road.points, false, space);
    const VertexPath vp(bezier, PathTransform{eng::Vec3(1, 2, 3), eng::Euler(0, 30, 0), eng::Vec3(1.5f)});
    ASSERT_GT(gAllocations.load(), beforeBuild);  // the counter sees what building allocates
    // Read once both paths exist, so the difference checked below holds what the queries allocate
    // and nothing of the building.
    const long before = gAllocations.load();
    // Gives the query results a use; a NaN among them carries through the sum to the check at the
    // end.
    float sink = 0.0f;
    // Runs about ten units past either end, so each instruction also has to handle distances
    // outside the path.
    for (float d = -10.0f; d < vp.length + 10.0f; d += 0.7f) {
      float t01 = 0.0f;
      for (EndOfPathInstruction e : {EndOfPathInstruction::Loop, EndOfPathInstruction::Reverse, EndOfPathInstruction::Stop}) {
        sink += vp.GetPointAtDistance(d, t01, e).x + vp.GetRotationAtDistance(d, e).w;
        sink += vp.GetDirectionAtDistance(d, e).y + vp.GetNormalAtDistance(d, e).z + vp.GetUp(t01, e).x;
        sink += vp.GetPointAtDistanceModePingPong(d, 1.0f, 0.5f, e).y;
      }
    }
    for (int i = 0; i < 50; ++i) {
      const eng::Vec3 p(i * 3.0f, 0.5f, i * 2.0f);
      sink += vp.GetClosestTimeOnPath(p) + vp.GetClosestDistanceAlongPath(p) + vp.GetClosestPointOnPath(p).x;
    }
    EXPECT_EQ(gAllocations.load() - before, 0) << "space " << int(space);
    EXPECT_TRUE(std::isfinite(sink));
  }
}
