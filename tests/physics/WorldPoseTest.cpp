// The pose a step reads for a collider in one walk up the parent chain must be the transform's own to the
// bit: a last-bit difference would move a contact by a step and change a seeded level.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/physics/WorldPose.h"
#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

bool SameBits(const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

TEST(WorldPose, MatchesTheTransformGettersBitForBit) {
  // Depths around the chain the walk keeps on the stack (16), where it hands over to the getters.
  for (int depth : {1, 2, 3, 7, 15, 16, 17, 24}) {
    Runtime rt;
    std::mt19937 rng(uint32_t(depth) * 7919u);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), angle(0.0f, 360.0f), scale(0.3f, 3.0f);
    Transform* parent = nullptr;
    std::vector<Transform*> chain;
    for (int i = 0; i < depth; ++i) {
      SceneObject& o = rt.CreateObject("n" + std::to_string(i), parent);
      Transform& t = o.transform();
      t.SetLocalPosition({pos(rng), pos(rng), pos(rng)});
      t.SetLocalRotation(Euler(angle(rng), angle(rng), angle(rng)));
      // Uneven and mirrored scales, so the order in which they compose shows in the last bits.
      t.SetLocalScale({scale(rng), -scale(rng), scale(rng)});
      chain.push_back(&t);
      parent = &t;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
      const Transform& t = *chain[i];
      const WorldPose pose = WorldPoseOf(t);
      const Vec3 p = t.position(), s = t.lossyScale();
      const Quat r = t.rotation();
      EXPECT_TRUE(SameBits(&pose.position, &p, sizeof p)) << "depth " << depth << " level " << i;
      EXPECT_TRUE(SameBits(&pose.rotation, &r, sizeof r)) << "depth " << depth << " level " << i;
      EXPECT_TRUE(SameBits(&pose.scale, &s, sizeof s)) << "depth " << depth << " level " << i;
    }
  }
}

}  // namespace
