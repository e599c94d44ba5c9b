#pragma once
// The soft round shadows under characters (BlobShadow components): one instanced call of flat discs laid on
// the ground, blended over the opaque meshes without writing depth, fading with the same fog as the meshes.
// Discs wholly outside the view are left out on the CPU.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GL.h"
#include "platform/render/ShaderProgram.h"

namespace eng {

class Runtime;
struct SkyLook;

class ShadowPass {
 public:
  // Hands the pass's program to the driver to build; Init waits for it (and starts it itself when this was
  // not called).
  void StartProgram();
  bool Init(std::string& error);
  void Shutdown();
  // `planes` are the view's sides, pointing in. Returns the shadows drawn; `culled` counts those left out.
  int Draw(Runtime& runtime, const Mat4& viewProjection, const std::array<Vec4, 6>& planes, const Vec3& eye,
           const SkyLook& look, int& culled);

 private:
  PendingProgram _pending;
  GLuint _program = 0, _vao = 0, _corners = 0, _instances = 0;
  GLint _uViewProjection = -1, _uEye = -1, _uFog = -1;
  std::vector<float> _data;
};

}  // namespace eng
