#pragma once
// The gun types. Guns, pickups and bullets each have their own enumeration, with the same members and values;
// designers may write the member names ("ak") or the numbers in data.
#include <string>
#include <utility>
#include <vector>

#include "platform/data/FieldCodec.h"

enum class WeaponGunsType : int { bomb = 0, ak = 1, rocket = 2 };
enum class PickUpWeponGunsType : int { bomb = 0, ak = 1, rocket = 2 };
enum class BuletBuleteType : int { bomb = 0, ak = 1, rocket = 2 };

// Lists indexed by gun (a gun's bullets, an agent's gun models) are ordered ak, bomb, rocket.
// Returns that slot for a gun type value, or -1 for a value outside the enumeration.
int GunSlotOf(int gunsTypeValue);
inline int GunSlotOf(WeaponGunsType type) { return GunSlotOf(static_cast<int>(type)); }
inline int GunSlotOf(PickUpWeponGunsType type) { return GunSlotOf(static_cast<int>(type)); }
inline int GunSlotOf(BuletBuleteType type) { return GunSlotOf(static_cast<int>(type)); }

// The member names in value order, shared by the three enumerations.
std::vector<std::pair<std::string, int>> GunsTypeNames();

template <>
struct eng::EnumNames<WeaponGunsType> {
  static std::vector<std::pair<std::string, int>> Get() { return GunsTypeNames(); }
};
template <>
struct eng::EnumNames<PickUpWeponGunsType> {
  static std::vector<std::pair<std::string, int>> Get() { return GunsTypeNames(); }
};
template <>
struct eng::EnumNames<BuletBuleteType> {
  static std::vector<std::pair<std::string, int>> Get() { return GunsTypeNames(); }
};
