// The enemy template layout is checked when it loads.
#include <gtest/gtest.h>

#include "combat/AttackPlayer.h"
#include "combat/CombatTestKit.h"
#include "combat/EnemyDetection.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemyMovement.h"
#include "platform/data/Validation.h"
#include "platform/physics/CapsuleCollider.h"

using namespace combat_test;

namespace {

using EnemyTemplateTest = CombatTest;

// Loads enemy templates from data and builds layouts by hand to pin down which arrangements of
// root, detection and body are accepted. The good file must load with its parts in place and its
// attack disabled, while broken files must fail with a message that explains why. The last test
// calls the layout check directly on dormant objects, altering one hierarchy step by step and
// using a fresh Validation for each check so that errors do not carry over.
TEST_F(EnemyTemplateTest, TheShippedLayoutLoads) {
  eng::SceneObject& t = Template("enemy.json");
  EXPECT_NE(t.GetComponent<EnemyMovement>(), nullptr);
  EXPECT_NE(t.GetComponent<EnemyFollower>(), nullptr);
  ASSERT_NE(t.GetComponent<AttackPlayer>(), nullptr);
  EXPECT_FALSE(t.GetComponent<AttackPlayer>()->enabled());
  ASSERT_GT(t.transform().childCount(), 0);
  EXPECT_NE(t.transform().GetChild(0)->gameObject().GetComponent<EnemyDetection>(), nullptr);
  EXPECT_NE(t.transform().Find("Enemy"), nullptr);
}

TEST_F(EnemyTemplateTest, BrokenLayoutsAreRefusedWithTheReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  // The message has to contain both the cause and the file name, so that whoever edits the data
  // can find the broken template.
  for (const Case c : {Case{"enemy_no_body.json", "no direct child named \"Enemy\""},
                       Case{"enemy_no_capsule.json", "has no capsule collider"}}) {
    SCOPED_TRACE(c.file);
    eng::LoadResult r =
        eng::SceneLoader::LoadTemplateFile(eng::test::SourcePath(std::string("tests/fixtures/combat/") + c.file));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.Message().find(c.reason), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find(c.file), std::string::npos) << r.Message();
  }
}

TEST_F(EnemyTemplateTest, MisplacedAttackIsRefused) {
  eng::SceneObject& root = rt.CreateDormantObject("E");
  root.AddComponent<EnemyMovement>();
  root.AddComponent<EnemyFollower>();
  eng::SceneObject& body = rt.CreateDormantObject("Enemy");
  body.transform().SetParent(&root.transform(), false);
  body.AddComponent<AttackPlayer>().SetEnabled(false);  // neither on the root nor beside the detection
  eng::SceneObject& det = rt.CreateDormantObject("Detection");
  det.transform().SetParent(&root.transform(), false);
  det.AddComponent<EnemyDetection>();
  det.AddComponent<eng::CapsuleCollider>().isTrigger = true;
  eng::Validation v;
  EnemyMovement::CheckEnemyLayout(root, v);
  // Exactly one error shows that the rest of this hierarchy is acceptable, so the attack's place
  // is the sole complaint.
  ASSERT_EQ(v.errors.size(), 1u);
  EXPECT_NE(v.errors[0].find("AttackPlayer must sit"), std::string::npos);

  // On the root, the detection must be the first child.
  rt.DestroyImmediate(body);
  eng::SceneObject& body2 = rt.CreateDormantObject("Enemy");
  body2.transform().SetParent(&root.transform(), false);
  // Putting the new body at index 0 pushes the detection to index 1. The attack is now on the
  // root, so the order of the children is the one thing left to refuse.
  body2.transform().SetSiblingIndex(0);
  root.AddComponent<AttackPlayer>().SetEnabled(false);
  eng::Validation v2;
  EnemyMovement::CheckEnemyLayout(root, v2);
  EXPECT_EQ(v2.errors.size(), 1u);
  // Moving the detection back to the front clears the error without any other change.
  det.transform().SetSiblingIndex(0);
  eng::Validation v3;
  EnemyMovement::CheckEnemyLayout(root, v3);
  EXPECT_TRUE(v3.errors.empty());
}

}  // namespace
