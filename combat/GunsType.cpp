/*
 * Translates gun type values to list slots: ak has value 1 but slot 0.
 */
#include "combat/GunsType.h"

int GunSlotOf(int gunsTypeValue) {
  switch (gunsTypeValue) {
    case 0: return 1;  // bomb
    case 1: return 0;  // ak
    case 2: return 2;  // rocket
    default: return -1;
  }
}

std::vector<std::pair<std::string, int>> GunsTypeNames() { return {{"bomb", 0}, {"ak", 1}, {"rocket", 2}}; }
