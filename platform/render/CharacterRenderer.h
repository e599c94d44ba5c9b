#pragma once
// Draws every CharacterModel of the running scenes: one instanced call per build (and facing). Each figure's
// joint angles are worked out once per frame on the CPU (CharacterPose.h) and sent with its instance; the
// vertex shader turns every limb by them, so a crowd costs what one mesh batch costs. Lit and fogged by the
// same rule as the other meshes: at the corners.
#include <array>
#include <string>
#include <vector>

#include "platform/anim/CharacterModel.h"
#include "platform/core/Math.h"
#include "platform/render/CharacterMesh.h"
#include "platform/render/ShaderProgram.h"

namespace eng {

class Runtime;
struct RenderStats;

class CharacterRenderer {
 public:
  // What the frame's mesh pass already worked out.
  struct View {
    Mat4 viewProjection{1.0f};
    std::array<Vec4, 6> planes{};  // the view's sides, pointing in
    bool mirrors = false;          // the view turns winding round
    Vec3 lightDirection{0.0f, -1.0f, 0.0f};
    Vec3 lightColor{1.0f};  // intensity included
    Vec3 eye{0.0f};
    Vec3 fogColor{0.0f};
    Vec3 fog{40.0f, 150.0f, 0.0f};  // start, end, most
  };

  // The fragment shader is the mesh pass's, which takes the colour lit and fogged at the corners.
  // Hands the pass's program to the driver to build; Init waits for it (and starts it itself when this was
  // not called).
  void StartProgram(const char* fragmentSource);
  bool Init(const char* fragmentSource, std::string& error);
  void Shutdown();
  // With depth test and back-face culling on, like the mesh pass.
  void Draw(Runtime& runtime, const View& view, RenderStats& stats);

 private:
  struct Figure {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    float boundingRadius = 0.0f;
    CharacterJoints joints;
  };
  PendingProgram _pending;
  unsigned _program = 0;
  int _uViewProjection = -1, _uLightDirection = -1, _uLightColor = -1, _uCameraPosition = -1, _uFogColor = -1,
      _uFog = -1;
  int _uShoulder = -1, _uHip = -1, _uNeck = -1, _uBuild = -1;
  unsigned _instanceBuffer = 0;
  std::array<Figure, kCharacterBuilds> _figures;
  std::array<std::vector<float>, 2 * kCharacterBuilds> _batches;  // (build, mirrored): instance floats
};

}  // namespace eng
