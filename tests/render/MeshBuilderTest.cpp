// The primitive meshes wind outwards (so back faces can be culled), fit their bounding spheres (so view
// culling never drops a mesh that shows), and the coarse versions of the round shapes are much lighter.
#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"

using namespace eng;

namespace {

constexpr MeshShape kShapes[] = {MeshShape::Box,      MeshShape::Capsule, MeshShape::Sphere,
                                 MeshShape::Cylinder, MeshShape::Plane,   MeshShape::Ramp};

TEST(MeshBuilder, EveryTriangleWindsOutwardsAndFitsTheBoundingSphere) {
  for (MeshShape shape : kShapes)
    for (bool coarse : {false, true}) {
      SCOPED_TRACE("shape " + std::to_string(static_cast<int>(shape)) + (coarse ? " coarse" : " fine"));
      const MeshData m = BuildMesh(shape, coarse);
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      Vec3 inside(0.0f);
      for (const Vec3& p : m.positions) {
        inside += p;
        EXPECT_LE(Magnitude(p), BoundingRadius(shape) + 1e-4f);
      }
      inside /= static_cast<float>(m.positions.size());
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const Vec3 face = Cross(b - a, c - a);
        if (Magnitude(face) < 1e-7f) continue;  // a sliver at a pole
        // The flat plane faces up; everything else away from its inside.
        const Vec3 out = shape == MeshShape::Plane ? Vec3(0, 1, 0) : (a + b + c) / 3.0f - inside;
        ASSERT_GT(Dot(face, out), 0.0f) << "triangle " << t / 3 << " winds inwards";
      }
    }
}

TEST(MeshBuilder, CoarseRoundShapesHaveFewTriangles) {
  for (MeshShape shape : {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder}) {
    const size_t fine = BuildMesh(shape, false).indices.size() / 3;
    const size_t coarse = BuildMesh(shape, true).indices.size() / 3;
    EXPECT_LE(coarse * 2, fine) << "shape " << static_cast<int>(shape);
    EXPECT_LE(coarse, 100u) << "shape " << static_cast<int>(shape);
  }
  // Flat-sided shapes have nothing to spare.
  EXPECT_EQ(BuildMesh(MeshShape::Box, true).indices.size(), BuildMesh(MeshShape::Box, false).indices.size());
}

}  // namespace
