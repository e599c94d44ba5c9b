// Transforms: world and local poses, parenting with and without keeping the pose, axes and moves.
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

// Compares each component within an absolute tolerance, because poses built from rotations carry
// small rounding errors that exact equality would reject.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, WorldPoseComposesThroughParents) {
  Runtime rt;
  SceneObject& parent = rt.CreateObject("P");
  parent.transform().SetLocalPosition(Vec3(10, 0, 0));
  parent.transform().SetLocalRotation(Euler(0, 90, 0));
  parent.transform().SetLocalScale(Vec3(2));
  SceneObject& child = rt.CreateObject("C", &parent.transform());
  child.transform().SetLocalPosition(Vec3(0, 0, 1));
  // Scale applies first, then rotation, then offset: (0, 0, 1) doubles to (0, 0, 2), the 90 degree
  // yaw turns +z into +x, and adding the parent's 10 gives 12.
  ExpectVec(child.transform().position(), Vec3(12, 0, 0));
  ExpectVec(child.transform().forward(), Vec3(1, 0, 0));
  ExpectVec(child.transform().right(), Vec3(0, 0, -1));
  // Setting a world position runs that chain backwards: less the parent's position it is (0, 4,
  // 0), the yaw leaves y alone, and dividing by the scale of 2 gives a local y of 2.
  child.transform().SetPosition(Vec3(10, 4, 0));
  ExpectVec(child.transform().localPosition(), Vec3(0, 2, 0));
  ExpectVec(child.transform().InverseTransformPoint(child.transform().TransformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3));
}

TEST(Transform, ParentingKeepsWorldPoseOnlyWhenAsked) {
  Runtime rt;
  SceneObject& a = rt.CreateObject("A");
  a.transform().SetPosition(Vec3(5, 0, 0));
  a.transform().SetRotation(Euler(0, 45, 0));
  SceneObject& b = rt.CreateObject("B");
  b.transform().SetPosition(Vec3(1, 1, 1));
  b.transform().SetParent(&a.transform(), true);
  ExpectVec(b.transform().position(), Vec3(1, 1, 1));
  SceneObject& c = rt.CreateObject("C");
  c.transform().SetLocalPosition(Vec3(1, 0, 0));
  // With false the local numbers stay as they are, so the object moves in the world as it takes on
  // the parent's pose.
  c.transform().SetParent(&a.transform(), false);
  ExpectVec(c.transform().localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(a.transform().childCount(), 2);
  // Children keep the order in which they were attached, so B is at 0 and C at 1.
  EXPECT_EQ(a.transform().GetChild(1), &c.transform());
  EXPECT_EQ(a.transform().Find("B"), &b.transform());
  EXPECT_EQ(a.transform().Find("Nope"), nullptr);
  // Parenting under a descendant is refused.
  a.transform().SetParent(&c.transform());
  // C is already a child of A, so accepting the call would close a loop; A stays a root.
  EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(Transform, TranslateAlongOwnAxesAndLookAt) {
  Runtime rt;
  SceneObject& o = rt.CreateObject("O");
  o.transform().SetRotation(Euler(0, 90, 0));
  // Without a space argument the move follows the object's own axes, and after the yaw its +z
  // points along world +x.
  o.transform().Translate(Vec3(0, 0, 2));
  ExpectVec(o.transform().position(), Vec3(2, 0, 0));
  o.transform().Translate(Vec3(0, 0, 2), Space::World);
  ExpectVec(o.transform().position(), Vec3(2, 0, 2));
  // From (2, 0, 2) the target lies straight along +z, so the expected forward vector needs no
  // trigonometry.
  o.transform().LookAt(Vec3(2, 0, 10));
  ExpectVec(o.transform().forward(), Vec3(0, 0, 1));
  o.transform().SetForward(Vec3(-1, 0, 0));
  ExpectVec(o.transform().forward(), Vec3(-1, 0, 0));
}

TEST(Transform, ActiveInHierarchyFollowsAncestorsAndFindsSkipInactive) {
  Runtime rt;
  SceneObject& root = rt.CreateObject("Root");
  SceneObject& mid = rt.CreateObject("Mid", &root.transform());
  SceneObject& leaf = rt.CreateObject("Leaf", &mid.transform());
  leaf.tag = "Player";
  EXPECT_TRUE(leaf.activeInHierarchy());
  EXPECT_EQ(rt.FindWithTag("Player"), &leaf);
  // Only the ancestor's own flag changes. The leaf's flag stays true, which is why switching Mid
  // back on restores the leaf without touching it.
  mid.SetActive(false);
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_TRUE(leaf.activeSelf());
  EXPECT_EQ(rt.FindWithTag("Player"), nullptr);
  EXPECT_EQ(rt.Find("/Root/Mid/Leaf"), &leaf);  // paths find inactive objects too
  mid.SetActive(true);
  EXPECT_TRUE(leaf.activeInHierarchy());
  // Moving an object under an inactive parent deactivates it in the hierarchy.
  SceneObject& other = rt.CreateObject("Other");
  other.SetActive(false);
  leaf.transform().SetParent(&other.transform());
  EXPECT_FALSE(leaf.activeInHierarchy());
}

TEST(Transform, PersistentObjectsSurviveUnloadingTheirScene) {
  Runtime rt;
  Scene& first = rt.ActiveScene();
  SceneObject& keep = rt.CreateObject("Keep");
  SceneObject& drop = rt.CreateObject("Drop");
  Ref<SceneObject> k = keep.ref(), d = drop.ref();
  // Both objects start in the first scene. This call must come before the unload, since it is what
  // takes Keep out of that scene's fate.
  rt.DontDestroyOnLoad(keep);
  Scene& next = rt.CreateScene("Next", 1);
  // The new scene becomes active before the old one goes, so the runtime has an active scene
  // throughout.
  rt.SetActiveScene(next);
  rt.UnloadScene(first);
  EXPECT_TRUE(k);
  EXPECT_FALSE(d);
  EXPECT_EQ(&rt.ActiveScene(), &next);
}

}  // namespace
