// Who overlaps whom, checked against Bullet on seeded random scenes: every pair of shapes that our world
// reports must be a pair Bullet finds touching, and the other way round. Pairs that sit within a hair of
// touching (ours with the shapes grown and shrunk by 2 mm disagree) are left out: there the two libraries'
// rounding decides, not the geometry.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>

#include "PhysicsTestKit.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/FrameDriver.h"

using namespace eng;
using namespace physics_test;

namespace {

// Applied to both shapes of a pair. Two spheres of radius 0.5 with centres 1.001 apart touch when
// grown (0.502 + 0.502 = 1.004) but not when shrunk (0.996), so that pair is left out.
constexpr float kBand = 2e-3f;
constexpr float kBulletTouch = 1e-4f;  // same tolerance as ours

// Spheres and capsules change by their radius alone, so a capsule's segment stays as it is. A box
// moves each face by the amount and keeps its sharp corners. Negative amounts shrink, stopping at
// zero.
WorldShape Grown(WorldShape s, float by) {
  if (s.kind == ShapeKind::Box) s.halfExtents = glm::max(s.halfExtents + Vec3(by), Vec3(0.0f));
  else s.radius = std::max(s.radius + by, 0.0f);
  return s;
}

btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Bullet's shape and pose for one of ours.
std::unique_ptr<btCollisionShape> MakeBulletShape(const WorldShape& s, btTransform& pose) {
  // btTransform's default constructor sets nothing, and the sphere and zero-length capsule cases
  // add no rotation of their own.
  pose.setIdentity();
  pose.setOrigin(Bt(s.Centre()));
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule: {
      const Vec3 axis = s.p1 - s.p0;
      const float length = Magnitude(axis);
      // When p0 and p1 coincide the capsule is a sphere and needs no rotation; dividing by its
      // zero length would put NaN into the pose.
      if (length > 0.0f) {
        const Quat q = FromToRotation(Axis::Up, axis / length);
        pose.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
      }
      // Bullet's capsule lies along its local Y and its height leaves out the round caps, so the
      // distance from p0 to p1 goes in unchanged.
      return std::make_unique<btCapsuleShape>(s.radius, length);
    }
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(Bt(s.halfExtents));
      box->setMargin(0.0f);  // Bullet rounds box edges by its margin otherwise
      // btMatrix3x3 takes its elements row by row, while the box's axes are the columns: local (1,
      // 0, 0) must come out as axes[0].
      pose.setBasis(btMatrix3x3(s.axes[0].x, s.axes[1].x, s.axes[2].x, s.axes[0].y, s.axes[1].y, s.axes[2].y,
                                s.axes[0].z, s.axes[1].z, s.axes[2].z));
      return box;
    }
  }
  return nullptr;
}

// The pairs (i < j) Bullet finds touching.
std::vector<std::pair<int, int>> BulletPairs(const std::vector<WorldShape>& shapes) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btCollisionShape>> owned;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (size_t i = 0; i < shapes.size(); ++i) {
    btTransform pose;
    owned.push_back(MakeBulletShape(shapes[i], pose));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(owned.back().get());
    o->setWorldTransform(pose);
    o->setUserIndex(int(i));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  world.performDiscreteCollisionDetection();
  std::vector<std::pair<int, int>> pairs;
  // A manifold alone does not prove contact: Bullet can hold one that is empty, or whose points
  // are still a small positive distance apart.
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    bool touching = false;
    for (int p = 0; p < manifold->getNumContacts(); ++p)
      touching = touching || manifold->getContactPoint(p).getDistance() <= kBulletTouch;
    if (!touching) continue;
    int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
    // Bullet may name the two bodies in either order. The caller reads only entries with i < j, so
    // (7, 2) must become (2, 7).
    pairs.emplace_back(std::min(a, b), std::max(a, b));
  }
  // The objects are declared after the world and so destroyed before it; taking them out first
  // keeps the world from holding dangling pointers.
  for (auto& o : objects) world.removeCollisionObject(o.get());
  return pairs;
}

TEST(BulletOracle, RandomScenesFindTheSamePairs) {
  Runtime rt;
  test::FrameDriver frames{rt, 0.02};
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
  constexpr int kScenes = 3000;
  constexpr int kShapes = 10;
  int compared = 0, touching = 0, skipped = 0;
  int perKind[3][3] = {};
  for (int scene = 0; scene < kScenes; ++scene) {
    std::vector<Collider*> colliders;
    for (int i = 0; i < kShapes; ++i) {
      ShapeDesc s;
      const Vec3 at{range(-2, 2), range(-2, 2), range(-2, 2)};
      // Rounding can make a float draw exactly 1.0, which would give 3; the remainder brings it
      // back to 0.
      switch (int(unit(rng) * 3) % 3) {
        case 0: s = Sphere(at, range(0.1f, 0.9f)); break;
        case 1:
          s = Capsule(at, range(0.1f, 0.6f), range(0.2f, 3.0f), CapsuleDirection(int(unit(rng) * 3) % 3));
          break;
        default: s = Box(at, {range(0.1f, 2.0f), range(0.1f, 2.0f), range(0.1f, 2.0f)}); break;
      }
      s.euler = {range(0, 360), range(0, 360), range(0, 360)};
      if (unit(rng) < 0.3f) s.scale = {range(0.5f, 2.0f), range(0.5f, 2.0f), range(0.5f, 2.0f)};
      // All are triggers, since the world keeps no contact for a pair of solids and AreTouching
      // would then be false for shapes that overlap.
      colliders.push_back(&MakeShapeObject(rt, "s" + std::to_string(i), s, true));
    }
    // Contacts are found during a step, so one must run before AreTouching is asked.
    frames.Run(1);
    std::vector<WorldShape> shapes;
    // Bullet is given the world shapes our own colliders compute, so this checks overlap and pair
    // finding, not how a description becomes a world shape.
    for (Collider* c : colliders) shapes.push_back(c->ComputeWorldShape());
    std::vector<std::vector<bool>> bullet(kShapes, std::vector<bool>(kShapes, false));
    for (auto [a, b] : BulletPairs(shapes)) bullet[a][b] = true;
    for (int i = 0; i < kShapes; ++i)
      for (int j = i + 1; j < kShapes; ++j) {
        const bool wide = Overlaps(Grown(shapes[i], kBand), Grown(shapes[j], kBand));
        const bool narrow = Overlaps(Grown(shapes[i], -kBand), Grown(shapes[j], -kBand));
        if (wide != narrow) {
          ++skipped;
          continue;
        }
        const bool ours = rt.physics().AreTouching(*colliders[i], *colliders[j]);
        ++compared;
        touching += ours;
        perKind[int(shapes[i].kind)][int(shapes[j].kind)] += ours;
        ASSERT_EQ(ours, bullet[i][j]) << "scene " << scene << " pair " << i << "," << j << " kinds "
                                      << int(shapes[i].kind) << "," << int(shapes[j].kind);
      }
    for (Collider* c : colliders) rt.DestroyImmediate(c->gameObject());
  }
  // The scenes must exercise both answers, for every pairing of shapes, or the comparison proves little.
  EXPECT_GT(touching, compared / 20);
  EXPECT_LT(touching, compared - compared / 20);
  EXPECT_LT(skipped, compared / 100);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (a <= b) {
        // The first index is the kind of the shape created earlier, so a mixed pairing is split
        // over two cells that are added here. The factor is 0 when a equals b, which keeps that
        // cell from counting twice.
        EXPECT_GT(perKind[a][b] + perKind[b][a] * (a != b), 100) << "kinds " << a << "," << b;
      }
}

}  // namespace
