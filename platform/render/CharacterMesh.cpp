#include "platform/render/CharacterMesh.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// A box or ball placed in the figure: centre, extent, the top face scaled in x (a body wider at the
// shoulders), a roll about z (horns leaning out).
struct Piece {
  Vec3 centre;
  Vec3 size;
  float topWidth = 1.0f;
  float roll = 0.0f;
};

class FigureBuilder {
 public:
  explicit FigureBuilder(CharacterMeshData& out) : _out(out) {}

  void Box(const Piece& p, CharacterLimb limb, CharacterMaterial material) {
    Add(BuildMesh(MeshShape::Box), p, limb, material, true);
  }
  void Ball(const Piece& p, CharacterLimb limb, CharacterMaterial material) {
    Add(BuildMesh(MeshShape::Sphere, true), p, limb, material, false);
  }
  // A left and right pair, mirrored in x; `p` is the right one.
  void BoxPair(const Piece& p, CharacterLimb left, CharacterLimb right, CharacterMaterial material) {
    Box(p, right, material);
    Box(Piece{Vec3(-p.centre.x, p.centre.y, p.centre.z), p.size, p.topWidth, -p.roll}, left, material);
  }

 private:
  void Add(MeshData part, const Piece& p, CharacterLimb limb, CharacterMaterial material, bool flat) {
    const float c = std::cos(p.roll), s = std::sin(p.roll);
    auto place = [&](Vec3 v) {
      // Unit shape to the piece's size, the top narrowed or widened, then rolled and moved into place.
      const float widen = 1.0f + (p.topWidth - 1.0f) * (v.y + 0.5f);
      v = Vec3(v.x * p.size.x * widen, v.y * p.size.y, v.z * p.size.z);
      return p.centre + Vec3(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
    };
    // Mirrored pieces would turn their triangles round; a positive size keeps them outward.
    const auto base = static_cast<uint16_t>(_out.mesh.positions.size());
    for (size_t i = 0; i < part.positions.size(); ++i) {
      _out.mesh.positions.push_back(place(part.positions[i]));
      const Vec3 n = part.normals[i];
      _out.mesh.normals.push_back(Normalize(Vec3(n.x / p.size.x, n.y / p.size.y, n.z / p.size.z)));
      _out.limbs.push_back(static_cast<uint8_t>(limb));
      _out.materials.push_back(static_cast<uint8_t>(material));
    }
    const size_t first = _out.mesh.indices.size();
    for (uint16_t i : part.indices) _out.mesh.indices.push_back(static_cast<uint16_t>(base + i));
    if (flat) {
      // Boxes keep their own vertices per face: each face's normal from its (possibly tapered) corners.
      for (size_t t = first; t < _out.mesh.indices.size(); t += 3) {
        const uint16_t a = _out.mesh.indices[t], b = _out.mesh.indices[t + 1], d = _out.mesh.indices[t + 2];
        const auto& ps = _out.mesh.positions;
        const Vec3 n = Normalize(Cross(ps[b] - ps[a], ps[d] - ps[a]));
        for (uint16_t v : {a, b, d}) _out.mesh.normals[v] = n;
      }
    }
    _out.parts.push_back(CharacterMeshData::Part{first, _out.mesh.indices.size() - first});
  }

  CharacterMeshData& _out;
};

// A slim figure 0.86 tall in a backpack, its gun held at its right side pointing back down the road (where
// the agents' guns fire). The three guns sit where the agent template's gun models are.
void Agent(CharacterMeshData& m) {
  m.joints = CharacterJoints{
      Vec3(0.165f, 0.615f, 0.0f), Vec3(0.065f, 0.36f, 0.0f), Vec3(0.0f, 0.66f, 0.0f), 0.36f, 0.0f, -1.0f, 0.86f, 0.15f};
  FigureBuilder f(m);
  using L = CharacterLimb;
  using M = CharacterMaterial;
  f.BoxPair({{0.065f, 0.19f, 0.0f}, {0.1f, 0.34f, 0.11f}}, L::LegLeft, L::LegRight, M::Trousers);
  f.BoxPair({{0.065f, 0.03f, 0.025f}, {0.11f, 0.06f, 0.16f}}, L::LegLeft, L::LegRight, M::Hair);
  f.Box({{0.0f, 0.5f, 0.0f}, {0.24f, 0.3f, 0.15f}, 1.2f}, L::Torso, M::Clothes);
  f.Box({{0.0f, 0.52f, -0.105f}, {0.2f, 0.22f, 0.08f}}, L::Torso, M::Trousers);  // backpack
  f.Ball({{0.0f, 0.765f, 0.0f}, {0.22f, 0.22f, 0.22f}}, L::Head, M::Skin);
  f.Ball({{0.0f, 0.805f, -0.015f}, {0.235f, 0.17f, 0.235f}}, L::Head, M::Hair);
  f.BoxPair({{0.165f, 0.535f, 0.0f}, {0.08f, 0.16f, 0.08f}}, L::ArmLeft, L::ArmRight, M::Clothes);
  f.BoxPair({{0.165f, 0.415f, 0.0f}, {0.065f, 0.09f, 0.065f}}, L::ArmLeft, L::ArmRight, M::Skin);
  // Guns, held: along -z at the hand of the holding right arm.
  const float x = 0.165f, y = 0.55f;
  const auto gun = [](int slot) { return static_cast<L>(static_cast<int>(L::GunFirst) + slot); };
  f.Box({{x, y, -0.24f}, {0.06f, 0.07f, 0.34f}}, gun(0), M::Metal);  // rifle
  f.Box({{x, y - 0.07f, -0.2f}, {0.04f, 0.1f, 0.05f}}, gun(0), M::Metal);
  f.Box({{x, y, -0.22f}, {0.12f, 0.12f, 0.28f}}, gun(1), M::Olive);  // grenade launcher
  f.Box({{x, y, -0.39f}, {0.09f, 0.09f, 0.06f}}, gun(1), M::Metal);
  f.Box({{x, y + 0.02f, -0.27f}, {0.09f, 0.09f, 0.44f}}, gun(2), M::Olive);  // rocket tube
  f.Box({{x, y + 0.02f, -0.52f}, {0.12f, 0.12f, 0.08f}, 0.5f}, gun(2), M::Warhead);
}

// A hunched brute 1.6 tall: short thick legs, a wide body, long bare arms, a square head with horns and
// glowing eyes. It runs at the crowd, so its face is what the camera sees.
void Enemy(CharacterMeshData& m) {
  m.joints = CharacterJoints{
      Vec3(0.42f, 1.04f, 0.0f), Vec3(0.14f, 0.5f, 0.0f), Vec3(0.0f, 1.12f, 0.04f), 0.5f, 0.9f, 0.0f, 1.6f, 0.19f};
  FigureBuilder f(m);
  using L = CharacterLimb;
  using M = CharacterMaterial;
  f.BoxPair({{0.14f, 0.27f, 0.0f}, {0.2f, 0.46f, 0.22f}}, L::LegLeft, L::LegRight, M::Trousers);
  f.BoxPair({{0.14f, 0.04f, 0.04f}, {0.22f, 0.08f, 0.3f}}, L::LegLeft, L::LegRight, M::Hair);
  f.Box({{0.0f, 0.8f, 0.0f}, {0.46f, 0.64f, 0.36f}, 1.55f}, L::Torso, M::Clothes);
  f.Box({{0.0f, 0.55f, 0.0f}, {0.5f, 0.1f, 0.4f}}, L::Torso, M::Hair);  // belt
  f.Box({{0.0f, 1.3f, 0.08f}, {0.3f, 0.3f, 0.3f}}, L::Head, M::Skin);
  f.Box({{0.0f, 1.2f, 0.2f}, {0.22f, 0.08f, 0.1f}}, L::Head, M::Skin);  // jaw
  f.Box({{0.1f, 1.5f, 0.06f}, {0.06f, 0.16f, 0.06f}, 0.3f, -0.45f}, L::Head, M::Bone);
  f.Box({{-0.1f, 1.5f, 0.06f}, {0.06f, 0.16f, 0.06f}, 0.3f, 0.45f}, L::Head, M::Bone);
  f.Box({{0.07f, 1.34f, 0.23f}, {0.07f, 0.04f, 0.02f}}, L::Head, M::Glow);
  f.Box({{-0.07f, 1.34f, 0.23f}, {0.07f, 0.04f, 0.02f}}, L::Head, M::Glow);
  f.BoxPair({{0.42f, 0.82f, 0.0f}, {0.16f, 0.42f, 0.16f}}, L::ArmLeft, L::ArmRight, M::Skin);
  f.BoxPair({{0.42f, 0.54f, 0.0f}, {0.19f, 0.16f, 0.19f}}, L::ArmLeft, L::ArmRight, M::Skin);
}

}  // namespace

CharacterMeshData BuildCharacterMesh(CharacterBuild build) {
  CharacterMeshData m;
  if (build == CharacterBuild::Enemy)
    Enemy(m);
  else
    Agent(m);
  // Poses turn limbs about joints inside the figure and the figure about its feet: nothing moves farther
  // from the origin than the figure is tall, give or take a raised arm.
  float reach = 0.0f;
  for (const Vec3& p : m.mesh.positions) reach = std::max(reach, Magnitude(p));
  m.boundingRadius = std::max(reach, m.joints.height) * 1.25f;
  return m;
}

}  // namespace eng
