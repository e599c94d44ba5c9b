// The swept test against a brute-force reference: the moving shape placed at many points along its path.
// Sampling is only exact up to its spacing, so the reference is taken twice, with the shapes shrunk and
// grown by a band wider than that spacing: what the shrunk samples touch must be found, and what is found
// must be touched by the grown samples.
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/WorldShape.h"

using namespace eng;

namespace {

constexpr int kSamples = 800;
constexpr float kBand = 0.02f;  // paths are at most 8 long: samples 0.01 apart

WorldShape Grown(WorldShape s, float by) {
  if (s.kind == ShapeKind::Box) s.halfExtents = glm::max(s.halfExtents + Vec3(by), Vec3(0.0f));
  else s.radius = std::max(s.radius + by, 0.0f);
  return s;
}

bool AnySampleTouches(const WorldShape& from, const Vec3& move, const WorldShape& other) {
  for (int k = 0; k <= kSamples; ++k)
    if (Overlaps(from.Translated(move * (float(k) / kSamples)), other)) return true;
  return false;
}

WorldShape RandomShape(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
  const Vec3 at{range(-1.5f, 1.5f), range(-1.5f, 1.5f), range(-1.5f, 1.5f)};
  const Quat q = Euler(range(0, 360), range(0, 360), range(0, 360));
  switch (int(unit(rng) * 3) % 3) {
    case 0: return WorldShape::Sphere(at, range(0.1f, 0.6f));
    case 1: {
      const Vec3 half = Rotate(q, Axis::Up) * range(0.0f, 1.0f);
      return WorldShape::Capsule(at - half, at + half, range(0.1f, 0.4f));
    }
    default: return WorldShape::Box(at, q, {range(0.05f, 1.0f), range(0.05f, 1.0f), range(0.05f, 1.0f)});
  }
}

TEST(SweptShapes, AgreeWithTheShapeSampledAlongItsPath) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hits = 0, misses = 0, throughOnly = 0;
  for (int c = 0; c < 3000; ++c) {
    const WorldShape moving = RandomShape(rng);
    const WorldShape other = RandomShape(rng);
    const Vec3 move = Vec3(unit(rng), unit(rng), unit(rng)) * 4.0f;
    const WorldShape to = moving.Translated(move);
    const bool swept = SweptOverlaps(moving, to, other);
    const bool surely = AnySampleTouches(Grown(moving, -kBand), move, Grown(other, -kBand));
    const bool maybe = AnySampleTouches(Grown(moving, kBand), move, Grown(other, kBand));
    if (surely) {
      ASSERT_TRUE(swept) << "case " << c << ": missed, kinds " << int(moving.kind) << "," << int(other.kind);
    }
    if (swept) {
      ASSERT_TRUE(maybe) << "case " << c << ": found what the path never touches, kinds " << int(moving.kind)
                         << "," << int(other.kind);
    }
    hits += swept;
    misses += !swept;
    throughOnly += swept && !Overlaps(moving, other) && !Overlaps(to, other);
  }
  // Enough of each, and many found only along the path, or the comparison proves little.
  EXPECT_GT(hits, 300);
  EXPECT_GT(misses, 300);
  EXPECT_GT(throughOnly, 200);
}

}  // namespace
