// Trigger contacts as the game relies on them: who is told, how often, in what order, and what survives
// callbacks that tear the scene apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "PhysicsTestKit.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/FrameDriver.h"

using namespace eng;
using namespace physics_test;

namespace {

std::vector<std::string>* gJournal = nullptr;

// Writes "self<other" for every contact it hears of.
class Listener : public Component {
 public:
  std::string label;
  std::function<void(Listener&, Collider&)> onTrigger;
  void OnTriggerEnter(Collider& other) override {
    if (gJournal) gJournal->push_back(label + "<" + other.gameObject().name);
    if (onTrigger) onTrigger(*this, other);
  }
};

// A sphere that stands a fixed distance to the right of its object: a collider type of the game's own that
// makes its shape differently from the engine's.
class ShiftedSphere : public SphereCollider {
 public:
  WorldShape MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const override {
    return SphereCollider::MakeWorldShape(position + Vec3(3, 0, 0), rotation, scale);
  }
};

// Moves its object by a world velocity in Update, like game code that drives a transform.
class Mover : public Component {
 public:
  Vec3 velocity{0.0f};
  void Update() override { transform().Translate(velocity * Time::deltaTime(), Space::World); }
};

class ContactTest : public ::testing::Test {
 public:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }

  // An object with one collider and a listener named like the object.
  SceneObject& Thing(const std::string& name, const ShapeDesc& desc, bool trigger, Transform* parent = nullptr) {
    Collider& c = MakeShapeObject(rt, name, desc, trigger, parent);
    c.gameObject().AddComponent<Listener>().label = name;
    return c.gameObject();
  }
  static Collider& ColliderOf(SceneObject& o) { return *o.GetComponent<Collider>(); }
  std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

  std::vector<std::string> journal;
  Runtime rt;
  test::FrameDriver frames{rt, 0.02};  // one fixed step per frame
  using Lines = std::vector<std::string>;
};

TEST_F(ContactTest, TriggersReportOnceToBothSidesSolidsNever) {
  const struct {
    bool aTrigger, bTrigger;
    Lines expected;
  } cases[] = {
      {false, false, {}},
      {true, false, {"a<b", "b<a"}},
      {false, true, {"a<b", "b<a"}},
      {true, true, {"a<b", "b<a"}},
  };
  for (const auto& c : cases) {
    SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), c.aTrigger);
    SceneObject& b = Thing("b", Sphere({0.8f, 0, 0}, 0.5f), c.bTrigger);
    frames.Run(5);
    EXPECT_EQ(TakeJournal(), c.expected) << "trigger a=" << c.aTrigger << " b=" << c.bTrigger;
    EXPECT_EQ(rt.physics().contactCount(), c.expected.empty() ? 0u : 1u);
    rt.DestroyImmediate(a);
    rt.DestroyImmediate(b);
  }
}

TEST_F(ContactTest, ContactEndsWhenApartAndBeginsAgainWhenBack) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  SceneObject& b = Thing("b", Box({0.9f, 0, 0}, {1, 1, 1}), false);
  frames.Run(2);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
  b.transform().SetPosition({3, 0, 0});
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_FALSE(rt.physics().AreTouching(ColliderOf(a), ColliderOf(b)));
  b.transform().SetPosition({0.9f, 0.2f, 0});
  frames.Run(2);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
  EXPECT_TRUE(rt.physics().AreTouching(ColliderOf(a), ColliderOf(b)));
}

TEST_F(ContactTest, ReEnablingAColliderThatStillOverlapsBeginsANewContact) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  frames.Run(1);
  ASSERT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));

  ColliderOf(a).SetEnabled(false);
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty()) << "a disabled collider reported";
  ColliderOf(a).SetEnabled(true);
  frames.Run(2);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));

  // Off and on again between two steps, never seen off by a step: still a new contact.
  ColliderOf(a).SetEnabled(false);
  ColliderOf(a).SetEnabled(true);
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

TEST_F(ContactTest, DeactivatingAnObjectEndsItsContacts) {
  SceneObject& parent = rt.CreateObject("parent");
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true, &parent.transform());
  SceneObject& b = Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  frames.Run(1);
  ASSERT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));

  b.SetActive(false);
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
  b.SetActive(true);
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));

  // Through the parent: the child's collider leaves with it.
  parent.SetActive(false);
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  EXPECT_FALSE(ColliderOf(a).isInWorld());
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
  parent.SetActive(true);
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));

  // An object that starts inactive never touches anything.
  SceneObject& c = rt.CreateObject("c");
  c.SetActive(false);
  AddShape(c, Sphere({0, 0, 0}, 1.0f), true);
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(ContactTest, SwitchingBetweenTriggerAndSolidAtRunTime) {
  SceneObject& a = Thing("a", Capsule({0, 0, 0}, 0.5f, 2.0f), false);
  Thing("b", Box({0, 1.2f, 0}, {1, 1, 1}), false);
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
  ColliderOf(a).SetIsTrigger(true);
  frames.Run(2);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
  ColliderOf(a).SetIsTrigger(false);
  frames.Run(1);
  EXPECT_EQ(rt.physics().contactCount(), 0u) << "a solid pair kept as a contact";
  ColliderOf(a).SetIsTrigger(true);
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

// A still collider whose shape changes through its own fields or a parent's pose is tested again at the next
// step: the contact begins when the change makes it touch, ends when the change is undone, and begins anew.
TEST_F(ContactTest, ShapeChangesOfAStillColliderTakeEffectAtTheNextStep) {
  using D = CapsuleDirection;
  struct Case {
    const char* name;
    ShapeDesc shape;  // under a parent at the origin; "b", a sphere of radius 0.5, stands at (2, 0, 0)
    std::function<void(Collider&, Transform& parent, bool on)> change;
  };
  const Case cases[] = {
      {"sphere radius", Sphere({0, 0, 0}, 0.5f),
       [](Collider& c, Transform&, bool on) { static_cast<SphereCollider&>(c).radius = on ? 1.6f : 0.5f; }},
      {"centre offset", Sphere({0, 0, 0}, 0.5f),
       [](Collider& c, Transform&, bool on) { c.center = on ? Vec3(1.2f, 0, 0) : Vec3(0.0f); }},
      {"box size", Box({0, 0, 0}, {1, 1, 1}),
       [](Collider& c, Transform&, bool on) { static_cast<BoxCollider&>(c).size = on ? Vec3(3.2f, 1, 1) : Vec3(1); }},
      {"capsule height", Capsule({0, 0, 0}, 0.3f, 1.0f, D::X),
       [](Collider& c, Transform&, bool on) { static_cast<CapsuleCollider&>(c).height = on ? 3.4f : 1.0f; }},
      {"capsule direction", Capsule({0, 0, 0}, 0.3f, 3.4f, D::Y),
       [](Collider& c, Transform&, bool on) { static_cast<CapsuleCollider&>(c).direction = on ? D::X : D::Y; }},
      {"own scale", Sphere({0, 0, 0}, 0.5f),
       [](Collider& c, Transform&, bool on) { c.transform().SetLocalScale(Vec3(on ? 3.2f : 1.0f)); }},
      {"parent scale", Sphere({0.5f, 0, 0}, 0.5f),
       [](Collider&, Transform& parent, bool on) { parent.SetLocalScale(Vec3(on ? 3.0f : 1.0f)); }},
      {"parent rotation", Sphere({0, 0, 1.5f}, 0.5f),
       [](Collider&, Transform& parent, bool on) { parent.SetLocalRotation(Euler(0, on ? 90.0f : 0.0f, 0)); }},
  };
  for (const Case& c : cases) {
    SceneObject& parent = rt.CreateObject("parent");
    SceneObject& a = Thing("a", c.shape, true, &parent.transform());
    SceneObject& b = Thing("b", Sphere({2, 0, 0}, 0.5f), false);
    frames.Run(2);
    ASSERT_TRUE(TakeJournal().empty()) << c.name << ": touching before the change";
    for (int round = 0; round < 2; ++round) {
      c.change(ColliderOf(a), parent.transform(), true);
      frames.Run(1);
      EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"})) << c.name << ", round " << round;
      frames.Run(1);
      EXPECT_TRUE(TakeJournal().empty()) << c.name << ": a standing contact reported again";
      c.change(ColliderOf(a), parent.transform(), false);
      frames.Run(1);
      EXPECT_FALSE(rt.physics().AreTouching(ColliderOf(a), ColliderOf(b))) << c.name << ": undone, still touching";
    }
    rt.DestroyImmediate(parent);
    rt.DestroyImmediate(b);
  }
}

TEST_F(ContactTest, ACollidersOwnShapeMakingIsUsed) {
  SceneObject& a = rt.CreateObject("a");
  a.AddComponent<ShiftedSphere>().isTrigger = true;
  a.AddComponent<Listener>().label = "a";
  Thing("b", Sphere({3.5f, 0, 0}, 0.2f), false);
  Thing("c", Sphere({0, 0, 0}, 0.2f), false);  // where a stands, not where its sphere is
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

TEST_F(ContactTest, ReportOrderFollowsCreationSerials) {
  // Free a few slots first so that the world's own slot order differs from creation order.
  for (int i = 0; i < 3; ++i) Thing("tmp" + std::to_string(i), Sphere({50.0f + 3 * i, 0, 0}, 0.5f), true);
  frames.Run(1);
  for (int i : {1, 0, 2}) rt.DestroyImmediate(*rt.Find("tmp" + std::to_string(i)));
  for (const char* n : {"p", "q", "r", "s"}) Thing(n, Sphere({0, 0, 0}, 0.5f), true);
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"p<q", "q<p", "p<r", "r<p", "p<s", "s<p", "q<r", "r<q", "q<s", "s<q", "r<s", "s<r"}));
}

TEST_F(ContactTest, OnlyEnabledComponentsOfActiveObjectsAreTold) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  auto& second = a.AddComponent<Listener>();
  second.label = "a2";
  auto& third = a.AddComponent<Listener>();
  third.label = "a3";
  third.SetEnabled(false);
  // The first listener on a disables the second before its turn, and destroys nothing else.
  a.GetComponent<Listener>()->onTrigger = [&](Listener&, Collider&) { second.SetEnabled(false); };
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

TEST_F(ContactTest, ComponentsDestroyedByAnEarlierCallbackAreSkipped) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  Listener& doomed = a.AddComponent<Listener>();
  doomed.label = "doomed";
  a.GetComponent<Listener>()->onTrigger = [&](Listener&, Collider&) { rt.DestroyImmediate(doomed); };
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

TEST_F(ContactTest, CallbackThatDestroysTheOtherObjectIsSafe) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 1.0f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  Thing("c", Box({-0.5f, 0, 0}, {1, 1, 1}), false);
  a.GetComponent<Listener>()->onTrigger = [&](Listener&, Collider& other) { rt.DestroyImmediate(other.gameObject()); };
  frames.Run(1);
  // b and c are gone before their own turn.
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "a<c"}));
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(ContactTest, CallbackThatDestroysItsOwnSideIsSafe) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 1.0f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  Thing("c", Sphere({-0.5f, 0, 0}, 0.5f), false);
  Listener& after = a.AddComponent<Listener>();
  after.label = "after";
  a.GetComponent<Listener>()->onTrigger = [&](Listener& self, Collider&) { rt.DestroyImmediate(self.gameObject()); };
  frames.Run(1);
  // a dies in its first callback: its later component, b's side of that contact and the contact with c
  // are all skipped.
  EXPECT_EQ(TakeJournal(), (Lines{"a<b"}));
  EXPECT_EQ(rt.physics().contactCount(), 0u);
}

TEST_F(ContactTest, DeferredDestroyLetsTheStepFinish) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 1.0f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  a.GetComponent<Listener>()->onTrigger = [&](Listener&, Collider& other) { Destroy(other.gameObject()); };
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
  EXPECT_EQ(rt.Find("b"), nullptr);
  EXPECT_EQ(rt.physics().contactCount(), 0u);
}

TEST_F(ContactTest, ABulletThatDisablesItselfStillHitsItsTargetOnce) {
  // Two targets in its path in one step: it is spent on the first (lower serial first).
  Thing("t1", Box({0, 0, 1}, {2, 2, 0.1f}), false);
  Thing("t2", Box({0, 0, 2}, {2, 2, 0.1f}), false);
  SceneObject& bullet = Thing("bullet", Sphere({0, 0, 0}, 0.05f), true);
  auto& rb = bullet.AddComponent<Rigidbody>();
  rb.useGravity = false;
  rb.velocity = {0, 0, 150};
  bullet.GetComponent<Listener>()->onTrigger = [](Listener& self, Collider&) {
    self.GetComponent<Collider>()->SetEnabled(false);
  };
  frames.Run(3);
  EXPECT_EQ(TakeJournal(), (Lines{"t1<bullet", "bullet<t1"}));
}

// A small fast body and a thin box: however it is moved, the path between two steps is tested.
TEST_F(ContactTest, FastSmallBodiesDoNotPassThroughThinColliders) {
  enum class Drive { Velocity, KinematicScript, TransformOnly };
  const struct {
    const char* name;
    ShapeDesc shape;
    Drive drive;
    bool wallMoves;
    bool hit;
  } cases[] = {
      {"sphere by velocity", Sphere({0, 0, 0}, 0.05f), Drive::Velocity, false, true},
      {"capsule by velocity", Rotated(Capsule({0.3f, 0, 0}, 0.05f, 0.3f), {20, 0, 10}), Drive::Velocity, false, true},
      {"box by velocity", Rotated(Box({0, -0.4f, 0}, Vec3(0.1f)), {10, 20, 30}), Drive::Velocity, false, true},
      {"sphere kinematic, moved by script", Sphere({0, 0, 0}, 0.05f), Drive::KinematicScript, false, true},
      {"sphere toward a moving wall", Sphere({0, 0, 0}, 0.05f), Drive::Velocity, true, true},
      // Without a body an object is where its transform is at each step, and can jump over things.
      {"sphere without a body", Sphere({0, 0, 0}, 0.05f), Drive::TransformOnly, false, false},
  };
  for (const auto& c : cases) {
    SceneObject& wall = Thing("wall", Box({0, 0, 5}, {4, 4, 0.01f}), false);
    SceneObject& bullet = Thing("bullet", c.shape, true);
    const Vec3 speed{0, 0, 400};  // 8 m per step
    if (c.drive == Drive::Velocity) {
      auto& rb = bullet.AddComponent<Rigidbody>();
      rb.useGravity = false;
      rb.velocity = speed;
    } else {
      if (c.drive == Drive::KinematicScript) bullet.AddComponent<Rigidbody>().isKinematic = true;
      bullet.AddComponent<Mover>().velocity = speed;
    }
    if (c.wallMoves) {
      // The wall comes the other way, and both end up past each other.
      auto& rb = wall.AddComponent<Rigidbody>();
      rb.useGravity = false;
      rb.velocity = {0, 0, -300};
    }
    frames.Run(4);
    const Lines expected = c.hit ? Lines{"wall<bullet", "bullet<wall"} : Lines{};
    EXPECT_EQ(TakeJournal(), expected) << c.name;
    EXPECT_GT(bullet.transform().position().z, wall.transform().position().z) << c.name << ": never got past";
    rt.DestroyImmediate(wall);
    rt.DestroyImmediate(bullet);
  }
}

// A contact found only along the path is over once the body stands still beside what it passed.
TEST_F(ContactTest, APathContactEndsWhenTheBodyStops) {
  SceneObject& wall = Thing("wall", Box({0, 0, 5}, {4, 4, 0.01f}), false);
  SceneObject& shot = Thing("shot", Sphere({0, 0, 0}, 0.05f), true);
  shot.AddComponent<Rigidbody>().isKinematic = true;
  frames.Run(1);
  shot.transform().SetPosition({0, 0, 10});
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"wall<shot", "shot<wall"}));
  EXPECT_TRUE(rt.physics().AreTouching(ColliderOf(wall), ColliderOf(shot)));
  frames.Run(1);
  EXPECT_FALSE(rt.physics().AreTouching(ColliderOf(wall), ColliderOf(shot)));
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  // Back through the wall: a new contact.
  shot.transform().SetPosition({0, 0, 0});
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"wall<shot", "shot<wall"}));
}

TEST_F(ContactTest, ChildCollidersOfABodyAreSweptWithIt) {
  Thing("wall", Box({0, 0, 5}, {4, 4, 0.01f}), false);
  SceneObject& body = rt.CreateObject("body");
  auto& rb = body.AddComponent<Rigidbody>();
  rb.useGravity = false;
  rb.velocity = {0, 0, 400};
  SceneObject& tip = Thing("tip", Sphere({0, 0.5f, 0}, 0.05f), true, &body.transform());
  EXPECT_EQ(ColliderOf(tip).attachedRigidbody(), &rb);
  frames.Run(3);
  EXPECT_EQ(TakeJournal(), (Lines{"wall<tip", "tip<wall"}));
}

// A collider that has stood in the world for a while and then gets a body (its own or a parent's) is swept
// from where it stood when the step began, like one that had the body from the start.
TEST_F(ContactTest, ABodyGivenToAStandingColliderSweepsItFromWhereItStood) {
  for (const bool onParent : {false, true}) {
    SceneObject& wall = Thing("wall", Box({0, 0, 5}, {4, 4, 0.01f}), false);
    SceneObject& holder = rt.CreateObject("holder");
    SceneObject& shot = Thing("shot", Sphere({0, 0, 0}, 0.05f), true, onParent ? &holder.transform() : nullptr);
    frames.Run(3);
    EXPECT_TRUE(TakeJournal().empty());
    auto& rb = (onParent ? holder : shot).AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.velocity = {0, 0, 400};  // 8 m per step, from 0 to 8 through the wall at 5
    frames.Run(1);
    EXPECT_EQ(TakeJournal(), (Lines{"wall<shot", "shot<wall"})) << (onParent ? "body on the parent" : "own body");
    EXPECT_GT(shot.transform().position().z, 5.0f);
    rt.DestroyImmediate(wall);
    rt.DestroyImmediate(holder);
    if (!onParent) rt.DestroyImmediate(shot);
  }
}

TEST_F(ContactTest, BodiesIntegrateVelocityGravityAndImpulses) {
  SceneObject& o = rt.CreateObject("body");
  auto& rb = o.AddComponent<Rigidbody>();
  rb.mass = 2.0f;
  rb.AddImpulse({0, 0, 10});
  EXPECT_EQ(rb.velocity, Vec3(0, 0, 5));
  frames.Run(1);
  EXPECT_NEAR(rb.velocity.y, -9.81f * 0.02f, 1e-6f);
  EXPECT_NEAR(o.transform().position().z, 5 * 0.02f, 1e-6f);
  EXPECT_NEAR(o.transform().position().y, -9.81f * 0.02f * 0.02f, 1e-6f);

  rb.isKinematic = true;
  const Vec3 at = o.transform().position();
  frames.Run(3);
  EXPECT_EQ(o.transform().position(), at) << "a kinematic body moved by itself";

  // A body without mass refuses impulses instead of flying off to infinity.
  LogCapture log;
  rb.mass = 0.0f;
  const Vec3 before = rb.velocity;
  rb.AddImpulse({1, 0, 0});
  EXPECT_EQ(rb.velocity, before);
  EXPECT_TRUE(log.Contains("mass"));
}

TEST_F(ContactTest, NonFiniteColliderIsLeftOutWithAWarning) {
  Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  SceneObject& b = Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  frames.Run(1);
  ASSERT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
  LogCapture log;
  b.transform().SetPosition({std::nanf(""), 0, 0});
  frames.Run(2);
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "warned every step, or not at all";
  b.transform().SetPosition({0.5f, 0, 0});
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

TEST_F(ContactTest, ShutdownClearsTheWorldSafely) {
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  Thing("b", Sphere({0.5f, 0, 0}, 0.5f), false);
  frames.Run(1);
  rt.physics().Clear();
  EXPECT_EQ(rt.physics().contactCount(), 0u);
  EXPECT_FALSE(ColliderOf(a).isInWorld());
  ColliderOf(a).SetEnabled(false);  // leaving a cleared world is harmless
  rt.DestroyImmediate(a);
}

// Random motion of many colliders: after every step the contact set is exactly the set of touching pairs,
// and every pair that starts touching is reported in that step, once to each side.
// Random shapes moving, turning, switching between trigger and solid and on and off; with `filtered` each
// also gets one of four categories and a random mask. The world's pair set must match a brute-force check.
// With `swarm`, a crowd of trigger spheres of a category of their own joins them, every one moving at each
// step but every seventh (so the swarm's group leaves the grid's buckets and comes back), and one in twenty
// of them standing still at some steps (the group stays out of the buckets with a few that did not move).
void CheckContactSetUnderRandomMotion(ContactTest& t, bool filtered, int swarm = 0);

TEST_F(ContactTest, ContactSetStaysExactUnderRandomMotion) { CheckContactSetUnderRandomMotion(*this, false); }
TEST_F(ContactTest, FilteredContactSetStaysExactUnderRandomMotion) { CheckContactSetUnderRandomMotion(*this, true); }
TEST_F(ContactTest, ContactSetStaysExactWithASwarmMovingAtEveryStep) {
  CheckContactSetUnderRandomMotion(*this, true, 80);
}

// A swarm that mostly moves stays out of the grid's buckets; the one member standing still must still be
// found by what comes to touch it.
TEST_F(ContactTest, AStillMemberOfAMovingSwarmIsFoundByWhatReachesIt) {
  std::vector<SceneObject*> swarm;
  for (int i = 0; i < 40; ++i) swarm.push_back(&Thing("s" + std::to_string(i), Sphere({i * 2.0f, 0, 20}, 0.2f), true));
  SceneObject& still = Thing("still", Sphere({0, 0, 0}, 0.3f), true);
  SceneObject& mover = Thing("mover", Sphere({5, 0, 0}, 0.3f), true);
  for (SceneObject* o : swarm) {
    ColliderOf(*o).category = 16;
    ColliderOf(*o).mask = 1;
  }
  ColliderOf(still).category = 16;
  ColliderOf(still).mask = 1;
  ColliderOf(mover).category = 1;
  ColliderOf(mover).mask = 0;  // paired only because the swarm listens for it
  frames.Run(1);
  TakeJournal();
  for (int frame = 1; frame <= 12; ++frame) {
    for (SceneObject* o : swarm) o->transform().SetPosition(o->transform().position() + Vec3(0, 0, 0.05f));
    mover.transform().SetPosition({std::max(0.0f, 5.0f - 0.5f * float(frame)), 0, 0});
    frames.Run(1);
  }
  EXPECT_TRUE(rt.physics().AreTouching(ColliderOf(still), ColliderOf(mover)));
  EXPECT_EQ(TakeJournal(), (Lines{"still<mover", "mover<still"}));
}

void CheckContactSetUnderRandomMotion(ContactTest& t, bool filtered, int swarm) {
  Runtime& rt = t.rt;
  auto& frames = t.frames;
  auto Thing = [&](const std::string& name, const ShapeDesc& desc, bool trigger) -> SceneObject& {
    return t.Thing(name, desc, trigger);
  };
  auto ColliderOf = [](SceneObject& o) -> Collider& { return ContactTest::ColliderOf(o); };
  using Lines = ContactTest::Lines;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> pos(-6.0f, 6.0f), size(0.2f, 1.5f), angle(0.0f, 360.0f), unit(0.0f, 1.0f);
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 60; ++i) {
    ShapeDesc s;
    const int kind = i % 3;
    if (kind == 0)
      s = Sphere({pos(rng), pos(rng) * 0.3f, pos(rng)}, size(rng) * 0.5f);
    else if (kind == 1)
      s = Capsule({pos(rng), pos(rng) * 0.3f, pos(rng)}, size(rng) * 0.3f, size(rng) * 2.0f);
    else
      s = Box({pos(rng), pos(rng) * 0.3f, pos(rng)}, {size(rng), size(rng), size(rng)});
    s.euler = {angle(rng), angle(rng), angle(rng)};
    objects.push_back(&Thing("o" + std::to_string(i), s, unit(rng) < 0.6f));
  }
  const size_t firstOfSwarm = objects.size();
  for (int i = 0; i < swarm; ++i)
    objects.push_back(&Thing("s" + std::to_string(i), Sphere({pos(rng), pos(rng) * 0.3f, pos(rng)}, 0.2f), true));
  // One floor far larger than the rest, so the oversized path takes part.
  objects.push_back(&Thing("floor", Box({0, -1.5f, 0}, {40, 0.5f, 40}), true));
  std::uniform_int_distribution<int> bit(0, 3), bits(0, 15);
  if (filtered)
    for (SceneObject* o : objects) {
      ColliderOf(*o).category = 1 << bit(rng);
      ColliderOf(*o).mask = bits(rng);
    }
  // The swarm listens to two of the four categories and not to itself.
  for (size_t i = firstOfSwarm; i + 1 < objects.size(); ++i) {
    ColliderOf(*objects[i]).category = 16;
    ColliderOf(*objects[i]).mask = 1 | 2;
  }

  const size_t n = objects.size();
  std::vector<uint8_t> was(n * n, 0);
  int begins = 0;
  for (int step = 0; step < 120; ++step) {
    for (size_t i = 0; i + 1 < n; ++i) {
      if (i >= firstOfSwarm) {
        if (step % 7 == 6 || (step % 7 == 3 && i % 20 == 0)) continue;
        Transform& t = objects[i]->transform();
        t.SetPosition(glm::clamp(t.position() + Vec3(pos(rng), pos(rng) * 0.2f, pos(rng)) * 0.1f, Vec3(-6), Vec3(6)));
        continue;
      }
      if (unit(rng) < 0.5f) continue;  // half of them stay put this step
      Transform& t = objects[i]->transform();
      t.SetPosition(glm::clamp(t.position() + Vec3(pos(rng), pos(rng) * 0.2f, pos(rng)) * 0.08f, Vec3(-6), Vec3(6)));
      if (unit(rng) < 0.2f) t.SetRotation(Euler(angle(rng), angle(rng), angle(rng)));
      Collider& c = ColliderOf(*objects[i]);
      if (unit(rng) < 0.03f) c.SetIsTrigger(!c.isTrigger);
      if (unit(rng) < 0.02f) c.SetEnabled(!c.enabled());
    }
    frames.Run(1);
    Lines expected;
    size_t touching = 0;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        Collider& a = ColliderOf(*objects[i]);
        Collider& b = ColliderOf(*objects[j]);
        const bool now = a.enabled() && b.enabled() && (a.isTrigger || b.isTrigger) && a.Meets(b) &&
                         Overlaps(a.ComputeWorldShape(), b.ComputeWorldShape());
        ASSERT_EQ(rt.physics().AreTouching(a, b), now) << "step " << step << " pair " << i << "," << j;
        touching += now;
        uint8_t& w = was[i * n + j];
        if (now && !w) {
          expected.push_back(objects[i]->name + "<" + objects[j]->name);
          expected.push_back(objects[j]->name + "<" + objects[i]->name);
          ++begins;
        }
        w = now;
      }
    ASSERT_EQ(rt.physics().contactCount(), touching) << "step " << step;
    Lines got = t.TakeJournal();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got, expected) << "step " << step;
  }
  EXPECT_GT(begins, filtered ? 40 : 100) << "the scene hardly moved; the test proves little";
}

TEST_F(ContactTest, FilteringPairsOnlyCollidersOneOfWhichListens) {
  constexpr int32_t kBullet = 2, kEnemy = 4, kAgent = 8;
  const struct {
    int32_t aCategory, aMask, bCategory, bMask;
    bool paired;
  } cases[] = {
      {Collider::kDefaultCategory, Collider::kEveryCategory, kBullet, kEnemy, true},  // unfiltered meets all
      {kBullet, kEnemy, kEnemy, kBullet | kAgent, true},
      {kBullet, kEnemy, kEnemy, kAgent, true},    // one side listening is enough
      {kBullet, kEnemy, kBullet, kEnemy, false},  // bullet against bullet
      {kAgent, kEnemy, kBullet, kEnemy, false},
      {kAgent, 0, kBullet, 0, false},
  };
  for (const auto& c : cases) {
    SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
    SceneObject& b = Thing("b", Sphere({0.5f, 0, 0}, 0.5f), true);
    ColliderOf(a).category = c.aCategory;
    ColliderOf(a).mask = c.aMask;
    ColliderOf(b).category = c.bCategory;
    ColliderOf(b).mask = c.bMask;
    frames.Run(2);
    const Lines expected = c.paired ? Lines{"a<b", "b<a"} : Lines{};
    EXPECT_EQ(TakeJournal(), expected) << c.aCategory << "/" << c.aMask << " against " << c.bCategory << "/" << c.bMask;
    if (!c.paired) {
      // With filtering off every pair is built again, and a contact begins at once.
      rt.physics().filterContacts = false;
      frames.Run(1);
      EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
      rt.physics().filterContacts = true;
      frames.Run(1);
      EXPECT_EQ(rt.physics().contactCount(), 0u) << "a filtered pair is kept";
    }
    rt.DestroyImmediate(a);
    rt.DestroyImmediate(b);
  }
  // A mask changed at run time pairs colliders that overlap already, as enabling would.
  SceneObject& a = Thing("a", Sphere({0, 0, 0}, 0.5f), true);
  SceneObject& b = Thing("b", Sphere({0.5f, 0, 0}, 0.5f), true);
  ColliderOf(b).category = kEnemy;
  ColliderOf(b).mask = kAgent;
  ColliderOf(a).category = kBullet;
  ColliderOf(a).mask = kAgent;
  frames.Run(2);
  EXPECT_TRUE(TakeJournal().empty());
  ColliderOf(a).mask = kEnemy;
  frames.Run(1);
  EXPECT_EQ(TakeJournal(), (Lines{"a<b", "b<a"}));
}

TEST_F(ContactTest, LeavingTheWorldDropsItsPairsAtTheNextStep) {
  // Many colliders touching one another; the one that leaves takes its pairs with it, and a collider that
  // comes back before the step begins its contacts anew.
  std::vector<SceneObject*> ring;
  for (int i = 0; i < 8; ++i) ring.push_back(&Thing("r" + std::to_string(i), Sphere({0.1f * i, 0, 0}, 0.5f), true));
  frames.Run(1);
  TakeJournal();
  EXPECT_EQ(rt.physics().contactCount(), 28u);
  ColliderOf(*ring[3]).SetEnabled(false);
  EXPECT_EQ(rt.physics().contactCount(), 21u) << "the pairs of a collider that left still count";
  EXPECT_FALSE(rt.physics().AreTouching(ColliderOf(*ring[3]), ColliderOf(*ring[4])));
  rt.DestroyImmediate(*ring[5]);
  EXPECT_EQ(rt.physics().contactCount(), 15u);
  ColliderOf(*ring[3]).SetEnabled(true);
  frames.Run(1);
  Lines got = TakeJournal();
  EXPECT_EQ(got.size(), 12u) << "r3 begins again with the six others still there";
  EXPECT_EQ(rt.physics().contactCount(), 21u);
  EXPECT_TRUE(rt.physics().AreTouching(ColliderOf(*ring[3]), ColliderOf(*ring[4])));
}

TEST_F(ContactTest, DesignerDataCarriesTheColliderAndBodyFields) {
  const Json scene = Json::parse(R"({
    "scene": "Physics",
    "objects": [
      { "name": "Gate", "position": [0, 0, 0], "components": [
          { "type": "BoxCollider", "size": [4, 2, 0.5], "center": [0, 1, 0], "isTrigger": true } ] },
      { "name": "Enemy", "position": [0, 0, 10], "components": [
          { "type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "direction": "z", "isTrigger": false } ] },
      { "name": "Shot", "position": [0, 1, -2], "components": [
          { "type": "SphereCollider", "radius": 0.1, "isTrigger": true, "category": 8, "mask": 4 },
          { "type": "Rigidbody", "mass": 0.5, "velocity": [0, 0, 20], "useGravity": false, "isKinematic": false } ] }
    ] })");
  const LoadResult r = SceneLoader::LoadSceneJson(scene, "physics.json", ".");
  ASSERT_TRUE(r.ok) << r.Message();
  auto* gate = rt.Find("Gate")->GetComponent<BoxCollider>();
  auto* enemy = rt.Find("Enemy")->GetComponent<CapsuleCollider>();
  auto* shot = rt.Find("Shot")->GetComponent<SphereCollider>();
  auto* body = rt.Find("Shot")->GetComponent<Rigidbody>();
  ASSERT_TRUE(gate && enemy && shot && body);
  EXPECT_EQ(gate->size, Vec3(4, 2, 0.5f));
  EXPECT_EQ(gate->center, Vec3(0, 1, 0));
  EXPECT_TRUE(gate->isTrigger);
  EXPECT_EQ(enemy->direction, CapsuleDirection::Z);
  EXPECT_FLOAT_EQ(enemy->height, 1.8f);
  EXPECT_FALSE(enemy->isTrigger);
  EXPECT_FLOAT_EQ(shot->radius, 0.1f);
  EXPECT_EQ(shot->category, 8);
  EXPECT_EQ(shot->mask, 4);
  EXPECT_EQ(gate->category, Collider::kDefaultCategory) << "unset, a collider meets everything";
  EXPECT_EQ(gate->mask, Collider::kEveryCategory);
  EXPECT_FLOAT_EQ(body->mass, 0.5f);
  EXPECT_EQ(body->velocity, Vec3(0, 0, 20));
  EXPECT_FALSE(body->useGravity);

  // A clone carries the same fields and joins the world on its own.
  SceneObject& copy = rt.Instantiate(*rt.Find("Shot"), Vec3(0, 1, 5), QuatIdentity());
  EXPECT_FLOAT_EQ(copy.GetComponent<SphereCollider>()->radius, 0.1f);
  EXPECT_TRUE(copy.GetComponent<SphereCollider>()->isInWorld());
  EXPECT_EQ(copy.GetComponent<Rigidbody>()->velocity, Vec3(0, 0, 20));
  EXPECT_EQ(copy.GetComponent<SphereCollider>()->attachedRigidbody(), copy.GetComponent<Rigidbody>());

  // A template is dormant: its colliders join the world only in its clones.
  SceneObject& dormant = rt.CreateDormantObject("Mine");
  AddShape(dormant, Sphere({0, 0, 0}, 5.0f), true);
  EXPECT_FALSE(dormant.GetComponent<Collider>()->isInWorld());
  SceneObject& mine = rt.Instantiate(dormant, Vec3(100, 0, 0), QuatIdentity());
  EXPECT_TRUE(mine.GetComponent<Collider>()->isInWorld());

  // The shot flies through the gate within a few steps; the clone starts past it and meets nothing.
  rt.Find("Gate")->AddComponent<Listener>().label = "Gate";
  frames.Run(10);
  EXPECT_EQ(TakeJournal(), (Lines{"Gate<Shot"}));
}

TEST_F(ContactTest, BadColliderDataIsRefusedWithTheReason) {
  const struct {
    const char* component;
    const char* fragment;
  } cases[] = {
      {R"({ "type": "SphereCollider", "radius": -1 })", "radius"},
      {R"({ "type": "CapsuleCollider", "height": -2 })", "height"},
      {R"({ "type": "CapsuleCollider", "direction": 5 })", "direction"},
      {R"({ "type": "BoxCollider", "size": [1, -1, 1] })", "size"},
      {R"({ "type": "Rigidbody", "mass": 0 })", "mass"},
      {R"({ "type": "SphereCollider", "category": 0 })", "category"},
      {R"({ "type": "BoxCollider", "category": 6 })", "category"},
      {R"({ "type": "CapsuleCollider", "category": 2.5 })", "category"},
      {R"({ "type": "SphereCollider", "mask": "enemies" })", "mask"},
  };
  for (const auto& c : cases) {
    Json scene = Json::parse(R"({ "scene": "Bad", "objects": [ { "name": "Thing", "components": [] } ] })");
    scene["objects"][0]["components"].push_back(Json::parse(c.component));
    const LoadResult r = SceneLoader::LoadSceneJson(scene, "bad.json", ".");
    EXPECT_FALSE(r.ok) << c.component;
    EXPECT_NE(r.Message().find(c.fragment), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find("Thing"), std::string::npos) << "the error does not say where: " << r.Message();
    EXPECT_EQ(rt.Find("Thing"), nullptr) << "a refused load left objects behind";
  }
}

}  // namespace
