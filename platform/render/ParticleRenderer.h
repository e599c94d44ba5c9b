#pragma once
// Draws the effect particles (platform/fx/Particles) over the lit meshes: solid flakes first, opaque and
// depth-tested, then the glow (sparks, flashes, tracers) added on top without writing depth. Each kind is
// one instanced call of a quad; nothing is drawn for a kind with no particles.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShaderProgram.h"

namespace eng {

class Particles;

class ParticleRenderer {
 public:
  // Hands the pass's program to the driver to build; Init waits for it (and starts it itself when this was
  // not called).
  void StartProgram();
  bool Init(std::string& error);
  void Shutdown();
  // `eye` and `facing` are the drawn camera's; `lightDirection` shades the flakes. Returns the draw calls
  // made; adds the particles drawn to `quads`.
  int Draw(const Particles& particles, const Mat4& viewProjection, const Vec3& eye, const Quat& facing,
           const Vec3& lightDirection, int& quads);

 private:
  PendingProgram _pending;
  unsigned _program = 0, _vao = 0, _corners = 0, _instances = 0;
  int _uViewProjection = -1, _uGlow = -1;
  std::vector<float> _solid, _glow;
};

}  // namespace eng
