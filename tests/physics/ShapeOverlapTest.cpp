// Which shapes touch: a table of pairs at touching distance and just apart, through the colliders' own
// placement (rotation, lossy scale, centre offsets) and through the world.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/FrameDriver.h"

using namespace eng;
using namespace physics_test;

namespace {

// Gap added to an exact touching distance to turn a hit into a miss. It must stay well above the
// tolerance, or the miss would count as a contact, while the pairs at exact distance need that
// tolerance to absorb float rounding.
constexpr float kApart = 1e-3f;  // ten times the contact tolerance
const float kRoot2 = std::sqrt(2.0f);
const float kRoot3 = std::sqrt(3.0f);
// Unit vector towards the (1,1,1) corner, so a multiple of it moves a sphere by that exact
// distance from a box corner. It has to stay below kRoot3, since globals in one file are
// initialised from top to bottom.
const Vec3 kDiag = Vec3(1.0f) / kRoot3;

// One row: two shapes and whether they must count as touching. The name labels a failure, as all
// rows run inside one test.
struct PairCase {
  const char* name;
  ShapeDesc a;
  ShapeDesc b;
  bool touching;
};

// The distances follow from how scale acts on round shapes. A sphere takes its largest scale by
// magnitude: radius 0.5 under (-2,1,1) becomes 1, so another sphere of radius 0.5 touches at 1.5.
// A capsule's radius grows with the scale across its axis and its height with the scale along it.
// Radius 0.5 and height 2 under (2,1,1) give radius 1 and height 2, which leaves no straight part,
// so the capsule acts as a sphere and is again touched at 1.5.
std::vector<PairCase> Cases() {
  using D = CapsuleDirection;
  // A box of size 2 turned by 45 degrees reaches kRoot2 along x instead of 1. For the capsule
  // along an edge, an offset of 0.5 / kRoot2 in both x and y puts its axis 0.5 from that edge. In
  // the edge across edge rows one edge runs along z and the other along x, each kRoot2 from its
  // box's centre. No face normal separates those boxes even when they are apart. The gap shows
  // only along y, perpendicular to both edges, so a box test limited to face normals fails there.
  return {
      {"sphere-sphere touching", Sphere({0, 0, 0}, 0.5f), Sphere({1, 0, 0}, 0.5f), true},
      {"sphere-sphere apart", Sphere({0, 0, 0}, 0.5f), Sphere({1 + kApart, 0, 0}, 0.5f), false},
      {"sphere-sphere inside", Sphere({0, 0, 0}, 2.0f), Sphere({0.3f, 0, 0}, 0.1f), true},
      {"sphere scaled by its largest axis", Scaled(Sphere({0, 0, 0}, 0.5f), {1, 3, 1}), Sphere({2, 0, 0}, 0.5f), true},
      {"sphere scaled apart", Scaled(Sphere({0, 0, 0}, 0.5f), {1, 3, 1}), Sphere({2 + kApart, 0, 0}, 0.5f), false},
      {"sphere negative scale", Scaled(Sphere({0, 0, 0}, 0.5f), {-2, 1, 1}), Sphere({1.5f, 0, 0}, 0.5f), true},
      {"sphere centre turned with the object", Rotated(Centered(Sphere({0, 0, 0}, 0.5f), {1, 0, 0}), {0, 180, 0}),
       Sphere({-2, 0, 0}, 0.5f), true},
      {"sphere centre turned apart", Rotated(Centered(Sphere({0, 0, 0}, 0.5f), {1, 0, 0}), {0, 180, 0}),
       Sphere({2, 0, 0}, 0.5f), false},
      {"sphere centre scaled", Scaled(Centered(Sphere({0, 0, 0}, 0.25f), {1, 0, 0}), {2, 2, 2}),
       Sphere({3, 0, 0}, 0.5f), true},

      {"sphere-capsule cap", Capsule({0, 0, 0}, 0.5f, 3.0f), Sphere({0, 2, 0}, 0.5f), true},
      {"sphere-capsule cap apart", Capsule({0, 0, 0}, 0.5f, 3.0f), Sphere({0, 2 + kApart, 0}, 0.5f), false},
      {"sphere-capsule side", Capsule({0, 0, 0}, 0.5f, 3.0f), Sphere({1, 0.9f, 0}, 0.5f), true},
      {"sphere-capsule along z", Capsule({0, 0, 0}, 0.5f, 4.0f, D::Z), Sphere({0, 0, 2.5f}, 0.5f), true},
      {"sphere-capsule along z apart", Capsule({0, 0, 0}, 0.5f, 4.0f, D::Z), Sphere({0, 0, 2.5f + kApart}, 0.5f), false},
      {"sphere-capsule along x", Capsule({0, 0, 0}, 0.5f, 4.0f, D::X), Sphere({1.2f, 0, 1}, 0.5f), true},
      {"sphere-capsule along x past the cap", Capsule({0, 0, 0}, 0.5f, 4.0f, D::X), Sphere({2.5f + kApart, 0, 0}, 0.5f), false},
      {"capsule shorter than its width is a sphere", Scaled(Capsule({0, 0, 0}, 0.5f, 2.0f), {2, 1, 1}),
       Sphere({0, 1.5f, 0}, 0.5f), true},
      {"capsule shorter than its width apart", Scaled(Capsule({0, 0, 0}, 0.5f, 2.0f), {2, 1, 1}),
       Sphere({0, 1.5f + kApart, 0}, 0.5f), false},
      {"capsule height scaled along its axis", Scaled(Capsule({0, 0, 0}, 0.5f, 2.0f), {1, 2, 1}),
       Sphere({0, 2.5f, 0}, 0.5f), true},
      {"capsule rotated onto x", Rotated(Capsule({0, 0, 0}, 0.5f, 3.0f), {0, 0, 90}), Sphere({2, 0, 0}, 0.5f), true},
      {"capsule rotated onto x, off its old axis", Rotated(Capsule({0, 0, 0}, 0.5f, 3.0f), {0, 0, 90}),
       Sphere({0, 1 + kApart, 0}, 0.5f), false},

      {"capsule-capsule parallel", Capsule({0, 0, 0}, 0.5f, 3.0f), Capsule({1, 0.5f, 0}, 0.5f, 3.0f), true},
      {"capsule-capsule parallel apart", Capsule({0, 0, 0}, 0.5f, 3.0f), Capsule({1 + kApart, 0.5f, 0}, 0.5f, 3.0f), false},
      {"capsule-capsule crossed", Capsule({0, 0, 0}, 0.5f, 3.0f, D::X), Capsule({0.7f, 0, 1}, 0.5f, 3.0f, D::Y), true},
      {"capsule-capsule crossed apart", Capsule({0, 0, 0}, 0.5f, 3.0f, D::X),
       Capsule({0.7f, 0, 1 + kApart}, 0.5f, 3.0f, D::Y), false},
      {"capsule-capsule end to end", Capsule({0, 0, 0}, 0.5f, 3.0f, D::Z), Capsule({0, 0, 3}, 0.5f, 3.0f, D::Z), true},

      {"sphere-box face", Box({0, 0, 0}, {2, 2, 2}), Sphere({1.5f, 0, 0}, 0.5f), true},
      {"sphere-box face apart", Box({0, 0, 0}, {2, 2, 2}), Sphere({1.5f + kApart, 0, 0}, 0.5f), false},
      {"sphere-box corner", Box({0, 0, 0}, {2, 2, 2}), Sphere(Vec3(1) + kDiag * 0.5f, 0.5f), true},
      {"sphere-box corner apart", Box({0, 0, 0}, {2, 2, 2}), Sphere(Vec3(1) + kDiag * (0.5f + kApart), 0.5f), false},
      {"sphere inside box", Box({0, 0, 0}, {4, 4, 4}), Sphere({0.5f, 0, 0}, 0.1f), true},
      {"sphere-box rotated 45", Rotated(Box({0, 0, 0}, {2, 2, 2}), {0, 45, 0}), Sphere({kRoot2 + 0.5f, 0, 0}, 0.5f), true},
      {"sphere-box rotated 45 apart", Rotated(Box({0, 0, 0}, {2, 2, 2}), {0, 45, 0}),
       Sphere({kRoot2 + 0.5f + kApart, 0, 0}, 0.5f), false},
      {"sphere-box scaled", Scaled(Box({0, 0, 0}, {1, 1, 1}), {2, 1, 1}), Sphere({1.5f, 0, 0}, 0.5f), true},
      {"sphere-box scaled, thin axis apart", Scaled(Box({0, 0, 0}, {1, 1, 1}), {2, 1, 1}),
       Sphere({0, 1 + kApart, 0}, 0.5f), false},
      {"sphere-box centre offset", Centered(Box({0, 0, 0}, {1, 1, 1}), {0, 0, 2}), Sphere({0, 0, 3}, 0.5f), true},
      {"sphere-box empty box", Box({0, 0, 0}, {0, 0, 0}), Sphere({0.5f, 0, 0}, 0.5f), true},

      {"capsule-box lying on top", Box({0, 0, 0}, {2, 2, 2}), Capsule({0, 1.5f, 0}, 0.5f, 3.0f, D::X), true},
      {"capsule-box lying on top apart", Box({0, 0, 0}, {2, 2, 2}), Capsule({0, 1.5f + kApart, 0}, 0.5f, 3.0f, D::X), false},
      {"capsule-box cap on a face", Box({0, 0, 0}, {2, 2, 2}), Rotated(Capsule({2, 0, 0}, 0.5f, 2.0f), {0, 0, 90}), true},
      {"capsule-box cap on a face apart", Box({0, 0, 0}, {2, 2, 2}),
       Rotated(Capsule({2 + kApart, 0, 0}, 0.5f, 2.0f), {0, 0, 90}), false},
      {"capsule-box along an edge", Box({0, 0, 0}, {2, 2, 2}),
       Capsule({1 + 0.5f / kRoot2, 1 + 0.5f / kRoot2, 0}, 0.5f, 4.0f, D::Z), true},
      {"capsule-box along an edge apart", Box({0, 0, 0}, {2, 2, 2}),
       Capsule({1 + (0.5f + kApart) / kRoot2, 1 + (0.5f + kApart) / kRoot2, 0}, 0.5f, 4.0f, D::Z), false},
      {"capsule through a box", Box({0, 0, 0}, {2, 0.1f, 2}), Capsule({0, 0, 0}, 0.2f, 6.0f), true},
      {"capsule-box rotated box corner", Rotated(Box({0, 0, 0}, {2, 2, 2}), {0, 45, 0}),
       Capsule({kRoot2 + 0.5f, 0, 0}, 0.5f, 3.0f), true},
      {"capsule-box rotated box corner apart", Rotated(Box({0, 0, 0}, {2, 2, 2}), {0, 45, 0}),
       Capsule({kRoot2 + 0.5f + kApart, 0, 0}, 0.5f, 3.0f), false},

      {"box-box faces", Box({0, 0, 0}, {2, 2, 2}), Box({2, 0.5f, 0}, {2, 2, 2}), true},
      {"box-box faces apart", Box({0, 0, 0}, {2, 2, 2}), Box({2 + kApart, 0.5f, 0}, {2, 2, 2}), false},
      {"box-box nested", Box({0, 0, 0}, {4, 4, 4}), Box({0.5f, 0, 0}, {1, 1, 1}), true},
      {"box-box corner on a face", Box({0, 0, 0}, {2, 2, 2}), Rotated(Box({1 + kRoot2, 0, 0}, {2, 2, 2}), {0, 45, 0}), true},
      {"box-box corner on a face apart", Box({0, 0, 0}, {2, 2, 2}),
       Rotated(Box({1 + kRoot2 + kApart, 0, 0}, {2, 2, 2}), {0, 45, 0}), false},
      {"box-box edge across edge", Rotated(Box({0, 0, 0}, {2, 2, 2}), {0, 0, 45}),
       Rotated(Box({0, 2 * kRoot2, 0}, {2, 2, 2}), {45, 0, 0}), true},
      {"box-box edge across edge apart", Rotated(Box({0, 0, 0}, {2, 2, 2}), {0, 0, 45}),
       Rotated(Box({0, 2 * kRoot2 + kApart, 0}, {2, 2, 2}), {45, 0, 0}), false},
      {"box-box scaled", Scaled(Box({0, 0, 0}, {1, 1, 1}), {4, 1, 1}), Box({2.5f, 0, 0}, {1, 1, 1}), true},
      {"box-box scaled apart", Scaled(Box({0, 0, 0}, {1, 1, 1}), {4, 1, 1}), Box({2.5f + kApart, 0, 0}, {1, 1, 1}), false},
  };
}

// gtest builds a new fixture for each test, so tests don't share a runtime. The table rows within
// one test do, which is why each row destroys both objects before the next.
class ShapeTable : public ::testing::Test {
 protected:
  Runtime rt;
};

TEST_F(ShapeTable, OverlapMatchesTheTableBothWays) {
  // The loop keeps the temporary vector alive until it ends, so c stays valid throughout.
  for (const PairCase& c : Cases()) {
    Collider& a = MakeShapeObject(rt, "a", c.a, false);
    Collider& b = MakeShapeObject(rt, "b", c.b, false);
    // The shapes are computed from the transforms just set, with no frame run in between.
    const WorldShape sa = a.ComputeWorldShape();
    const WorldShape sb = b.ComputeWorldShape();
    EXPECT_EQ(Overlaps(sa, sb), c.touching) << c.name;
    // Asked in both orders, because a mixed pair such as box and sphere must give the same answer
    // whichever comes first.
    EXPECT_EQ(Overlaps(sb, sa), c.touching) << c.name << " (swapped)";
    rt.DestroyImmediate(a.gameObject());
    rt.DestroyImmediate(b.gameObject());
  }
}

// The same table through the world: one side a trigger, a contact exactly when the shapes touch.
TEST_F(ShapeTable, WorldReportsExactlyTheTouchingPairs) {
  test::FrameDriver frames{rt, 0.02};
  for (const PairCase& c : Cases()) {
    Collider& a = MakeShapeObject(rt, "a", c.a, true);
    Collider& b = MakeShapeObject(rt, "b", c.b, false);
    // A single frame has to be enough for the world to find a newly created pair.
    frames.Run(1);
    EXPECT_EQ(rt.physics().AreTouching(a, b), c.touching) << c.name;
    // The count catches what AreTouching can't show: the same pair recorded twice, or a contact
    // left over from an earlier row.
    EXPECT_EQ(rt.physics().contactCount(), c.touching ? 1u : 0u) << c.name;
    rt.DestroyImmediate(a.gameObject());
    rt.DestroyImmediate(b.gameObject());
    // Checked without running another frame, so destroying the objects must itself drop their
    // contact. A leftover would also spoil the next row's count.
    EXPECT_EQ(rt.physics().contactCount(), 0u) << c.name << ": contacts outlived their colliders";
  }
}

// Scale inherited from a parent stretches the child's shape like its own.
TEST_F(ShapeTable, ParentScaleAndRotationApply) {
  SceneObject& parent = rt.CreateObject("parent");
  parent.transform().SetLocalScale({2, 2, 2});
  parent.transform().SetLocalRotation(Euler(0, 180, 0));
  // The parent's offset is applied last, after scale and rotation, so it is neither doubled nor
  // turned.
  parent.transform().SetLocalPosition({10, 0, 0});
  Collider& box = MakeShapeObject(rt, "box", Box({1, 0, 0}, {1, 1, 1}), false, &parent.transform());
  const WorldShape s = box.ComputeWorldShape();
  EXPECT_NEAR(s.p0.x, 8.0f, 1e-5f);  // local (1,0,0) turned half round and doubled
  EXPECT_NEAR(s.halfExtents.x, 1.0f, 1e-6f);
  // The box spans x from 7 to 9, so a sphere of radius 0.5 touches its low face from 6.5 and
  // misses once it is kApart further out.
  EXPECT_TRUE(Overlaps(s, WorldShape::Sphere({6.5f, 0, 0}, 0.5f)));
  EXPECT_FALSE(Overlaps(s, WorldShape::Sphere({6.5f - kApart, 0, 0}, 0.5f)));
}

// A sphere moving past a box: the hull of two poses, with the straight path the only way to touch.
TEST(SweptShapes, PathTouchesWhatThePosesMiss) {
  // The last argument holds half extents: the wall reaches 2 from its centre in x and y but is
  // only 0.01 thick in z. A shape can therefore be in front of it at one pose and behind it at the
  // next.
  const WorldShape wall = WorldShape::Box({0, 0, 5}, QuatIdentity(), {2, 2, 0.005f});
  // Both poses of a row share size and rotation, so only the position changes. The grazing
  // capsule's lower end passes at y 2.3, 0.3 from the wall's edge at 2. A radius 1e-5 short of
  // that is within the contact tolerance and still counts, while 0.29 leaves a gap of 0.01 and
  // misses. The short sphere stops at z 4.9 and reaches 4.95, just before the near face at 4.995.
  const struct {
    const char* name;
    WorldShape from, to;
    bool touching;
  } cases[] = {
      {"sphere through", WorldShape::Sphere({0, 0, 0}, 0.05f), WorldShape::Sphere({0, 0, 10}, 0.05f), true},
      {"sphere beside", WorldShape::Sphere({2.1f, 0, 0}, 0.05f), WorldShape::Sphere({2.1f, 0, 10}, 0.05f), false},
      {"sphere short", WorldShape::Sphere({0, 0, 0}, 0.05f), WorldShape::Sphere({0, 0, 4.9f}, 0.05f), false},
      {"capsule through", WorldShape::Capsule({0, -0.2f, 0}, {0, 0.2f, 0}, 0.05f),
       WorldShape::Capsule({0, -0.2f, 10}, {0, 0.2f, 10}, 0.05f), true},
      {"capsule grazing the edge", WorldShape::Capsule({0, 2.3f, 0}, {0, 2.5f, 0}, 0.3f - 1e-5f),
       WorldShape::Capsule({0, 2.3f, 10}, {0, 2.5f, 10}, 0.3f - 1e-5f), true},
      {"capsule over the edge", WorldShape::Capsule({0, 2.3f, 0}, {0, 2.5f, 0}, 0.29f),
       WorldShape::Capsule({0, 2.3f, 10}, {0, 2.5f, 10}, 0.29f), false},
      {"box through", WorldShape::Box({1, 1, 0}, Euler(30, 40, 50), Vec3(0.05f)),
       WorldShape::Box({1, 1, 10}, Euler(30, 40, 50), Vec3(0.05f)), true},
      {"box beside", WorldShape::Box({3, 0, 0}, QuatIdentity(), Vec3(0.1f)),
       WorldShape::Box({3, 0, 10}, QuatIdentity(), Vec3(0.1f)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SweptOverlaps(c.from, c.to, wall), c.touching) << c.name;
    // These two checks guard the rows themselves: if either pose touched the wall, a sweep hit
    // would not prove that the path between them was tested.
    EXPECT_FALSE(Overlaps(c.from, wall)) << c.name << ": the start already touches";
    EXPECT_FALSE(Overlaps(c.to, wall)) << c.name << ": the end already touches";
  }
}

}  // namespace
