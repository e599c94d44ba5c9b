#pragma once
// The figures characters are drawn with, made in code from boxes and balls: legs, a body, arms, a head and,
// for agents, the three guns in the right hand. Every vertex carries the limb that moves it and the material
// that colours it, so the vertex shader can bend a whole figure from a few numbers per character.
//
// A figure stands on the origin facing +z. Each part is a closed convex shell, wound counter-clockwise seen
// from outside like the primitive meshes, so back faces can be culled in every pose.
#include <cstdint>
#include <vector>

#include "platform/anim/CharacterModel.h"
#include "platform/render/MeshBuilder.h"

namespace eng {

// Limbs, numbered as the vertex shader knows them.
enum class CharacterLimb : uint8_t {
  Torso = 0,  // hips to shoulders; leans about the waist
  Head = 1,
  ArmLeft = 2,
  ArmRight = 3,
  LegLeft = 4,
  LegRight = 5,
  GunFirst = 6,  // gun slot 0; slots 1 and 2 follow. Held in the right hand, shown one at a time.
};
constexpr int kCharacterGunSlots = 3;
constexpr int kCharacterLimbs = static_cast<int>(CharacterLimb::GunFirst) + kCharacterGunSlots;

// Materials: the first two come from the character (clothes, skin), the rest are fixed colours of the shader.
enum class CharacterMaterial : uint8_t { Clothes = 0, Skin, Trousers, Metal, Bone, Warhead, Olive, Hair, Glow };
constexpr int kCharacterMaterials = 9;

// Where a build's joints are, in its own units: the shader turns limbs about them.
struct CharacterJoints {
  Vec3 shoulder;  // the right one; the left is mirrored in x
  Vec3 hip;       // likewise
  Vec3 neck;
  float waist = 0.0f;     // height the body leans about
  float armReach = 0.0f;  // how far forward the arms reach when running (radians): brutes paw ahead
  float gunHold = 0.0f;   // the right arm's swing while it holds a gun, as the guns are modelled
  float height = 0.0f;
  float back = 0.0f;  // depth behind the origin: how high the figure rests lying on its back
};

struct CharacterMeshData {
  MeshData mesh;
  std::vector<uint8_t> limbs;      // per vertex
  std::vector<uint8_t> materials;  // per vertex
  struct Part {
    size_t firstIndex = 0, indexCount = 0;
  };
  std::vector<Part> parts;  // each a closed convex shell
  CharacterJoints joints;
  float boundingRadius = 0.0f;  // about the origin, in every pose the shader makes
};

CharacterMeshData BuildCharacterMesh(CharacterBuild build);

}  // namespace eng
