/*
 * Loads a pickup's gun type from data and checks its setup; the touching agent does the switching
 * and destroys the pickup.
 */
#include "combat/PickUpWepon.h"

#include <string>

#include "platform/data/Validation.h"
#include "platform/physics/Collider.h"

static eng::Registration<PickUpWepon> registration("PickUpWepon");

void PickUpWepon::Reflect(eng::TypeBuilder<PickUpWepon>& t) { t.Field("guntype", &PickUpWepon::guntype); }

void PickUpWepon::OnValidate(eng::Validation& v) {
  // Only this is an error, because a type without a slot selects no gun.
  if (GunSlotOf(guntype) < 0) v.Error("'guntype' " + std::to_string(static_cast<int>(guntype)) + " is not a gun type");
  if (!gameObject().CompareTag("Weapon")) v.Warning("a pickup should carry the tag \"Weapon\"; agents will not see it");
  if (!GetComponent<eng::Collider>()) v.Warning("a pickup needs a trigger collider for agents to touch it");
}
