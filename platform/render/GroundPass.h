#pragma once
// The Ground component's plane: a grid centred under the camera, reaching past the fog's end, whose light and
// fog are worked out at its corners, so its pixels (much of the screen) only copy a colour. Drawn after the
// opaque meshes, so only the ground that nothing stands on is shaded.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/GL.h"
#include "platform/render/ShaderProgram.h"

namespace eng {

class Ground;
struct SkyLook;

class GroundPass {
 public:
  // Hands the pass's program to the driver to build; Init waits for it (and starts it itself when this was
  // not called).
  void StartProgram();
  bool Init(std::string& error);
  void Shutdown();
  // Lit as the meshes are, by a light shining along `lightDirection` in `light` (intensity included).
  // Returns the triangles drawn (0 without a ground).
  int Draw(const Ground* ground, const Vec3& lightDirection, const Color& light, const Mat4& viewProjection,
           const Vec3& eye, const SkyLook& look);

 private:
  PendingProgram _pending;
  GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0;
  GLsizei _indexCount = 0;
  GLint _uViewProjection = -1, _uCentre = -1, _uEye = -1, _uFog = -1, _uFogColor = -1, _uColor = -1;
};

}  // namespace eng
