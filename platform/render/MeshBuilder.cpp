/*
 * Makes each primitive as position, normal and index lists on the CPU. Flat faces go through
 * AddQuad and AddTriangle, which give every face vertices of its own; round shapes are a profile
 * curve turned about y by Revolve, with the cylinder adding flat caps. BuildMesh picks the shape
 * and then runs WindOutwards, which may reorder indices but leaves normals alone, so each builder
 * must get its normals right itself.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {
namespace {

// Corners go round the edge in order and must lie in one plane: the normal comes from a, b and c
// alone, and the quad splits into abc and acd. The order must make cross(b - a, c - a) point
// outwards, since the normal is not corrected later.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  const Vec3 n = Normalize(Cross(b - a, c - a));
  const auto base = static_cast<uint16_t>(m.positions.size());
  for (const Vec3& p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

void AddTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 n = Normalize(Cross(b - a, c - a));
  const auto base = static_cast<uint16_t>(m.positions.size());
  for (const Vec3& p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (int i : {0, 1, 2}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // Counter-clockwise seen from outside, with the engine's left-handed axes drawn through a mirrored view.
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
  AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
  AddQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
  AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
  AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
  return m;
}

// A surface of revolution about y: `profile` gives (radius, y) from bottom to top.
MeshData Revolve(const std::vector<Vec2>& profile, int segments) {
  MeshData m;
  for (size_t i = 0; i < profile.size(); ++i) {
    // One column more than segments: the last repeats the first after a full turn, so the index
    // loop needs no wrap at the seam.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float r = profile[i].x;
      m.positions.push_back(Vec3(std::cos(a) * r, profile[i].y, std::sin(a) * r));
      // Normal from the profile's slope.
      const Vec2 prev = profile[i == 0 ? 0 : i - 1], next = profile[i + 1 < profile.size() ? i + 1 : i];
      // The slope (dr, dy) turned a quarter gives the outward normal (dy, -dr): a straight wall,
      // (0, 2), yields (1, 0) once normalized. A profile listed from top to bottom would flip it
      // inwards.
      const Vec2 t = next - prev;
      Vec3 n(std::cos(a) * t.y, -t.x, std::sin(a) * t.y);
      m.normals.push_back(Normalize(n));
    }
  }
  const int ring = segments + 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      // With 6 segments a ring is 7 long, so i = 1, s = 2 gives a = 9, b = 10, c = 16, d = 17.
      const auto a = static_cast<uint16_t>(i * ring + s), b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + ring), d = static_cast<uint16_t>(c + 1);
      for (uint16_t idx : {a, c, b, b, c, d}) m.indices.push_back(idx);
    }
  return m;
}

MeshData Sphere(bool coarse) {
  std::vector<Vec2> p;
  const int rings = coarse ? 4 : 12;
  for (int i = 0; i <= rings; ++i) {
    const float t = -kPi * 0.5f + kPi * static_cast<float>(i) / rings;
    p.push_back(Vec2(0.5f * std::cos(t), 0.5f * std::sin(t)));
  }
  return Revolve(p, coarse ? 6 : 16);
}

MeshData Capsule(bool coarse) {
  std::vector<Vec2> p;
  const int rings = coarse ? 2 : 6;
  for (int i = 0; i <= rings; ++i) {
    const float t = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / rings;
    p.push_back(Vec2(0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t)));
  }
  // This half starts at y = 0.5 with the radius the first ended on at y = -0.5, so the straight
  // wall is simply the strip between those two rings.
  for (int i = 0; i <= rings; ++i) {
    const float t = kPi * 0.5f * static_cast<float>(i) / rings;
    p.push_back(Vec2(0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)));
  }
  return Revolve(p, coarse ? 6 : 16);
}

MeshData Cylinder(bool coarse) {
  const int seg = coarse ? 6 : 16;
  MeshData m = Revolve({Vec2(0.5f, -1.0f), Vec2(0.5f, 1.0f)}, seg);
  // Caps.
  for (int s = 0; s < seg; ++s) {
    const float a0 = 2.0f * kPi * s / seg, a1 = 2.0f * kPi * (s + 1) / seg;
    const Vec3 p0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f), p1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
    // Caps have their own vertices, so the rim stays a sharp edge. Here p1 comes before p0 to make
    // the normal point up; the bottom cap takes them the other way round.
    AddTriangle(m, Vec3(0, 1, 0), p1 + Vec3(0, 1, 0), p0 + Vec3(0, 1, 0));
    AddTriangle(m, Vec3(0, -1, 0), p0 - Vec3(0, 1, 0), p1 - Vec3(0, 1, 0));
  }
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
  return m;
}

MeshData Ramp() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // back wall (+z)
  AddQuad(m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});    // slope
  AddTriangle(m, {h, -h, -h}, {h, h, h}, {h, -h, h});
  AddTriangle(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h});
  return m;
}

// Every shape is convex and holds the mean of its vertices: a triangle winds outwards when its face points
// away from that point. Triangles that do not are turned (a flat shape, all on one plane, keeps its side).
void WindOutwards(MeshData& m) {
  Vec3 inside(0.0f);
  for (const Vec3& p : m.positions) inside += p;
  // The max keeps an empty mesh from dividing by zero.
  inside /= static_cast<float>(std::max<size_t>(m.positions.size(), 1));
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint16_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const Vec3 face = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const Vec3 centre = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
    if (Dot(face, centre - inside) < 0.0f) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

}  // namespace

MeshData BuildMesh(MeshShape shape, bool coarse) {
  MeshData m;
  switch (shape) {
    case MeshShape::Sphere:
      m = Sphere(coarse);
      break;
    case MeshShape::Capsule:
      m = Capsule(coarse);
      break;
    case MeshShape::Cylinder:
      m = Cylinder(coarse);
      break;
    case MeshShape::Plane:
      m = Plane();
      break;
    case MeshShape::Ramp:
      m = Ramp();
      break;
    default:
      m = Box();
      break;
  }
  WindOutwards(m);
  return m;
}

// The renderer scales this by the model's largest axis to cull, so too small a value would drop
// meshes still in view. The roots here are rounded up, as 0.7071 to 0.71.
float BoundingRadius(MeshShape shape) {
  switch (shape) {
    case MeshShape::Sphere:
      return 0.5f;
    case MeshShape::Capsule:
      return 1.0f;
    case MeshShape::Cylinder:
      return 1.12f;  // sqrt(0.5^2 + 1^2)
    case MeshShape::Plane:
      return 0.71f;
    default:
      return 0.87f;  // box and ramp: sqrt(3) / 2
  }
}

}  // namespace eng
