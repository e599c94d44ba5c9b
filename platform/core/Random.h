#pragma once
// The shared random generator of the game. Seeded from the clock at start-up unless a seed is given
// (--seed, tests). Draws are identical in every build for the same seed.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void InitState(uint64_t seed);
  static void InitFromClock();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  // Float in [0, 1], both ends included.
  static float Value();
  static uint32_t NextU32();
  static uint64_t Seed();
};

// 2D gradient noise in about [0, 1], smooth, repeating every 256 units.
float PerlinNoise(float x, float y);

}  // namespace eng
