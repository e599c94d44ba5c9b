/*
 * Supplies random draws from one process-wide generator and, apart from it, a repeatable 2D noise.
 * Integer and float draws advance the same state, so a replay from a seed must make the same calls
 * in the same order. The generator takes no lock, so callers must keep it to one thread at a time.
 * The noise reads only a fixed table and its arguments and leaves the draws undisturbed.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <cmath>

namespace eng {
namespace {
// PCG32 (XSH RR): small, fast, good enough for gameplay and the same on every platform.
struct Pcg32 {
  uint64_t state = 0x853c49e6748fea9bULL;
  uint64_t inc = 0xda3e39cb94b95bdbULL;
  uint64_t seed = 0;
  uint32_t Next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot. The mask covers rot 0, where a left shift by the full 32 bits would be
    // undefined; both halves are then the unshifted word.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  void Seed(uint64_t s) {
    seed = s;
    state = 0u;
    // The increment must be odd for the state to run through all 2^64 values before repeating.
    inc = (s << 1u) | 1u;
    Next();
    state += 0x853c49e6748fea9bULL ^ s;
    Next();
  }
};
Pcg32& Gen() {
  static Pcg32 gen = [] {
    Pcg32 g;
    g.Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
  }();
  return gen;
}
}  // namespace

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }
void Random::InitFromClock() {
  Gen().Seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}
uint64_t Random::Seed() { return Gen().seed; }
uint32_t Random::NextU32() { return Gen().Next(); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, so the sequence does not move.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the span of two ints can exceed INT_MAX. Range(0, 10) with a draw of
  // 0x80000000 gives 0x80000000 * 10 >> 32 = 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
  const uint64_t r = (static_cast<uint64_t>(Gen().Next()) * span) >> 32u;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
  const uint32_t bits = Gen().Next() >> 8u;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) {
  const float t = Value();
  const float v = min + (max - min) * t;
  // Guard the ends against rounding so the closed range holds.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  // Reversed bounds are accepted: the value runs from min down towards max, without the clamp.
  return v;
}

namespace {
const int kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
int P(int i) { return kPerm[i & 255]; }
// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float PerlinNoise(float x, float y) {
  // A non-finite coordinate has no cell to convert to an integer. 0.5 is also the noise at whole
  // coordinates, where xf, yf and both fades are zero.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  // Masking also handles negatives: x = -0.25 floors to -1, which becomes cell 255, with xf 0.75.
  const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
  const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
  const float xf = x - fx, yf = y - fy;
  const float u = Fade(xf), v = Fade(yf);
  // Hashes of the cell's four corners. P masks its argument, so xi + 1 = 256 wraps to 0 and the
  // last cell meets the first.
  const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  const float x1 = Grad(aa, xf, yf) + (Grad(ba, xf - 1.0f, yf) - Grad(aa, xf, yf)) * u;
  const float x2 = Grad(ab, xf, yf - 1.0f) + (Grad(bb, xf - 1.0f, yf - 1.0f) - Grad(ab, xf, yf - 1.0f)) * u;
  const float n = x1 + (x2 - x1) * v;  // about [-1, 1]
  const float r = (n + 1.0f) * 0.5f;
  return r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
}

}  // namespace eng
