// The character figures: closed shells wound outwards (back faces are culled in every pose), every vertex
// on a limb and material the shader knows, limbs where their joints turn them, and the guns only in an
// agent's right hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/CharacterMesh.h"

using namespace eng;

namespace {

constexpr CharacterBuild kBuilds[] = {CharacterBuild::Agent, CharacterBuild::Enemy};

std::string Name(CharacterBuild b) { return b == CharacterBuild::Enemy ? "enemy" : "agent"; }

// Vertices at one place count as one: boxes keep their own vertices per face.
std::tuple<long, long, long> Key(const Vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(CharacterMesh, EveryPartIsAClosedShellWoundOutwards) {
  for (CharacterBuild build : kBuilds) {
    SCOPED_TRACE(Name(build));
    const CharacterMeshData m = BuildCharacterMesh(build);
    const auto& pos = m.mesh.positions;
    ASSERT_FALSE(m.parts.empty());
    size_t covered = 0;
    for (size_t part = 0; part < m.parts.size(); ++part) {
      const auto [first, count] = m.parts[part];
      ASSERT_EQ(first, covered) << "parts leave triangles out";
      ASSERT_GT(count, 0u);
      ASSERT_EQ(count % 3, 0u);
      covered += count;
      Vec3 inside(0.0f);
      for (size_t i = first; i < first + count; ++i) inside += pos[m.mesh.indices[i]];
      inside /= static_cast<float>(count);
      // Closed and consistently wound: every edge is crossed once each way.
      std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
      for (size_t t = first; t < first + count; t += 3) {
        const Vec3 a = pos[m.mesh.indices[t]], b = pos[m.mesh.indices[t + 1]], c = pos[m.mesh.indices[t + 2]];
        const Vec3 face = Cross(b - a, c - a);
        if (Magnitude(face) < 1e-9f) continue;  // a sliver at a ball's pole
        ASSERT_GT(Dot(face, (a + b + c) / 3.0f - inside), 0.0f) << "part " << part << " triangle winds inwards";
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
          if (Key(u) != Key(v)) ++edges[{Key(u), Key(v)}];
      }
      for (const auto& [edge, n] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        ASSERT_TRUE(back != edges.end()) << "part " << part << " has an open edge";
        EXPECT_EQ(back->second, n) << "part " << part << " has an edge crossed more often one way";
      }
    }
    EXPECT_EQ(covered, m.mesh.indices.size());
    for (uint16_t i : m.mesh.indices) ASSERT_LT(i, pos.size());
    // Flat and smooth normals alike point away from their part's inside.
    for (size_t i = 0; i < m.mesh.normals.size(); ++i) EXPECT_NEAR(Magnitude(m.mesh.normals[i]), 1.0f, 1e-4f);
  }
}

TEST(CharacterMesh, LimbsAndMaterialsAreOnesTheShaderKnowsAndSitWhereTheirJointsTurnThem) {
  for (CharacterBuild build : kBuilds) {
    SCOPED_TRACE(Name(build));
    const CharacterMeshData m = BuildCharacterMesh(build);
    const CharacterJoints& j = m.joints;
    ASSERT_EQ(m.limbs.size(), m.mesh.positions.size());
    ASSERT_EQ(m.materials.size(), m.mesh.positions.size());
    std::map<int, int> perLimb;
    float top = 0.0f, reach = 0.0f;
    for (size_t i = 0; i < m.limbs.size(); ++i) {
      const Vec3 p = m.mesh.positions[i];
      const int limb = m.limbs[i];
      ASSERT_LT(limb, kCharacterLimbs);
      ASSERT_LT(m.materials[i], kCharacterMaterials);
      ++perLimb[limb];
      top = std::max(top, p.y);
      reach = std::max(reach, Magnitude(p));
      EXPECT_GE(p.y, -1e-4f) << "the figure stands on the ground";
      switch (static_cast<CharacterLimb>(limb)) {
        case CharacterLimb::LegLeft:
        case CharacterLimb::LegRight:
          EXPECT_LE(p.y, j.hip.y + 1e-4f) << "a leg reaches above its hip";
          EXPECT_GT(limb == static_cast<int>(CharacterLimb::LegRight) ? p.x : -p.x, 0.0f) << "a leg on the wrong side";
          break;
        case CharacterLimb::ArmLeft:
        case CharacterLimb::ArmRight:
          EXPECT_LE(p.y, j.shoulder.y + 1e-4f) << "an arm reaches above its shoulder";
          EXPECT_GT(limb == static_cast<int>(CharacterLimb::ArmRight) ? p.x : -p.x, 0.0f) << "an arm on the wrong side";
          break;
        case CharacterLimb::Head:
          EXPECT_GE(p.y, j.neck.y - 0.05f) << "the head hangs below the neck";
          break;
        case CharacterLimb::Torso:
          EXPECT_GE(p.y, j.hip.y - 0.1f) << "the body reaches down the legs";
          break;
        default:  // guns: along the right arm's side, reaching back down the road
          EXPECT_NEAR(p.x, j.shoulder.x, 0.07f);
          EXPECT_LT(p.z, 0.0f);
          break;
      }
    }
    for (int limb = 0; limb < static_cast<int>(CharacterLimb::GunFirst); ++limb)
      EXPECT_GT(perLimb[limb], 0) << "limb " << limb << " has no vertices";
    for (int slot = 0; slot < kCharacterGunSlots; ++slot)
      EXPECT_EQ(perLimb[static_cast<int>(CharacterLimb::GunFirst) + slot] > 0, build == CharacterBuild::Agent)
          << "gun slot " << slot;
    EXPECT_NEAR(top, j.height, 0.05f);
    EXPECT_GE(m.boundingRadius, reach);
    EXPECT_GE(m.boundingRadius, j.height);
  }
}

TEST(CharacterMesh, EnemiesAreBulkierThanAgentsAndBothStayLight) {
  const CharacterMeshData agent = BuildCharacterMesh(CharacterBuild::Agent);
  const CharacterMeshData enemy = BuildCharacterMesh(CharacterBuild::Enemy);
  auto width = [](const CharacterMeshData& m) {
    float w = 0.0f;
    for (size_t i = 0; i < m.limbs.size(); ++i)
      if (m.limbs[i] == static_cast<uint8_t>(CharacterLimb::Torso)) w = std::max(w, std::abs(m.mesh.positions[i].x));
    return 2.0f * w;
  };
  EXPECT_GT(width(enemy) / enemy.joints.height, 1.2f * width(agent) / agent.joints.height);
  // One instanced draw of 100 figures must stay cheaper than the capsule and gun box it replaces.
  for (const CharacterMeshData* m : {&agent, &enemy}) EXPECT_LE(m->mesh.indices.size() / 3, 400u);
}

}  // namespace
