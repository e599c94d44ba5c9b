// The gun types: the same members and values in all three enumerations, and the gun slot order.
#include <gtest/gtest.h>

#include "combat/Bulet.h"
#include "combat/CombatTestKit.h"
#include "combat/PickUpWepon.h"
#include "combat/Weapon.h"

using namespace combat_test;

namespace {

// Checks that three separate enumerations agree on the numbers and slots of the gun types, and
// that a pickup loaded from scene data accepts the same names and numbers. The first test casts
// one number into each enumeration and compares the resulting slot; the second builds a small
// scene around a value and loads it.
TEST(GunsTypeTest, ValuesAndSlotsOfEveryEnumeration) {
  struct Case {
    const char* name;
    int value;
    int slot;
  };
  // Value and slot are different numbers: bomb is 0 but uses slot 1, ak is 1 but uses slot 0, and
  // rocket is 2 in both. Using the value as an index would swap the first two.
  for (const Case c : {Case{"bomb", 0, 1}, Case{"ak", 1, 0}, Case{"rocket", 2, 2}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GunSlotOf(static_cast<Weapon::GunsType>(c.value)), c.slot);
    EXPECT_EQ(GunSlotOf(static_cast<PickUpWepon::GunsType>(c.value)), c.slot);
    EXPECT_EQ(GunSlotOf(static_cast<Bulet::BuleteType>(c.value)), c.slot);
    bool named = false;
    for (const auto& [n, v] : eng::EnumNames<PickUpWepon::GunsType>::Get()) named |= (n == c.name && v == c.value);
    EXPECT_TRUE(named);
  }
  EXPECT_EQ(static_cast<int>(Weapon::GunsType::bomb), 0);
  EXPECT_EQ(static_cast<int>(PickUpWepon::GunsType::ak), 1);
  EXPECT_EQ(static_cast<int>(Bulet::BuleteType::rocket), 2);
  // Numbers outside 0 to 2 give -1, so a caller must test the slot before indexing with it.
  for (int outside : {-1, 3, 42}) EXPECT_EQ(GunSlotOf(outside), -1);
}

class PickUpTest : public CombatTest {};

TEST_F(PickUpTest, PickupReadsItsTypeByNameOrNumberAndRefusesOthers) {
  struct Case {
    const char* value;
    bool ok;
    int expected;
  };
  for (const Case c : {Case{"\"rocket\"", true, 2}, Case{"0", true, 0}, Case{"\"laser\"", false, 0},
                       Case{"7", false, 0}}) {
    SCOPED_TRACE(c.value);
    // The value is spliced in as raw JSON, so its own quotes decide whether the loader sees a name
    // or a number.
    const eng::Json scene = eng::Json::parse(std::string(R"({ "scene": "P", "objects": [ { "name": "Pickup", "tag": "Weapon",
        "components": [ { "type": "SphereCollider", "isTrigger": true }, { "type": "PickUpWepon", "guntype": )") +
                                             c.value + "} ] } ] }");
    eng::LoadResult r = eng::SceneLoader::LoadSceneJson(scene, "pickup.json", "");
    EXPECT_EQ(r.ok, c.ok) << r.Message();
    if (r.ok) {
      EXPECT_EQ(static_cast<int>(r.roots[0]->GetComponent<PickUpWepon>()->guntype), c.expected);
      // The loaded root is removed at once so that it does not remain for the next case.
      rt.DestroyImmediate(*r.roots[0]);
    } else {
      EXPECT_NE(r.Message().find("pickup.json"), std::string::npos);
      EXPECT_NE(r.Message().find("guntype"), std::string::npos) << r.Message();
    }
  }
}

}  // namespace
