#pragma once
// The sky behind everything: drawn after the opaque meshes at the far plane and only above the horizon, so
// only the pixels of sky that nothing covers pay for it. Each pixel's colour comes from how far above the horizon its
// view ray points, so the gradient stays level however the camera pitches. The fog of the meshes uses the same horizon
// colour, and far things melt into the sky.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/GL.h"
#include "platform/render/ShaderProgram.h"

namespace eng {

class Sky;

// What the renderer needs of the scene's Sky; the defaults are the plain sky of a scene without one.
struct SkyLook {
  Color top{0.53f, 0.74f, 0.93f, 1.0f};
  Color horizon{0.53f, 0.74f, 0.93f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 120.0f;
  float fogMax = 0.85f;
  bool gradient = false;  // a plain clear colour is all a scene without a Sky gets

  static SkyLook Of(const Sky* sky);
};

class SkyPass {
 public:
  // Hands the pass's program to the driver to build; Init waits for it (and starts it itself when this was
  // not called).
  void StartProgram();
  bool Init(std::string& error);
  void Shutdown();
  // Fills every pixel still at the far plane; returns the draw calls made (0 or 1).
  int Draw(const Mat4& viewProjection, const Vec3& eye, const SkyLook& look);

 private:
  PendingProgram _pending;
  GLuint _program = 0, _vao = 0;
  GLint _uInverse = -1, _uEye = -1, _uTop = -1, _uHorizon = -1, _uBottom = -1;
};

}  // namespace eng
