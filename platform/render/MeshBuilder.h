#pragma once
// The primitive meshes the game's templates draw with, made in code: box (1 x 1 x 1), sphere (diameter 1),
// capsule (height 2, diameter 1, along y), cylinder (height 2, diameter 1, along y), plane (1 x 1 on the
// xz plane, facing up) and ramp (a 1 x 1 x 1 wedge rising towards +z). All centred on the origin.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/SceneComponents.h"

namespace eng {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<uint16_t> indices;
};

// Triangles wind counter-clockwise seen from outside (cross(b - a, c - a) points out), whatever shape, so
// back faces can be culled. `coarse` gives the round shapes few triangles, for things drawn small (bullets,
// sparks): a handful of pixels cannot show more.
MeshData BuildMesh(MeshShape shape, bool coarse = false);
// Radius of a sphere about the origin that holds the shape.
float BoundingRadius(MeshShape shape);

}  // namespace eng
