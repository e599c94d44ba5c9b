/*
 * Draws one flat grid of vertices that follows the eye in whole-cell steps. StartProgram queues
 * the shaders; Init finishes the link, then builds a fixed grid in -1..1 and uploads it once. Draw
 * sends only uniforms: centre, height, reach, fog and a colour already lit on the CPU; the vertex
 * shader places the grid and mixes in the fog. A zero _program marks the pass as not ready, before
 * Init and after Shutdown alike, and Draw then does nothing.
 */
#include "platform/render/GroundPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/ShaderProgram.h"
#include "platform/render/SkyPass.h"
#include "platform/render/VertexAttributes.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/Ground.h"

namespace eng {

namespace {

// 33 x 33 vertices give a largest index of 1088, well within 16 bits; from 256 cells a side the
// 257 x 257 vertices would overflow the indices.
constexpr int kCells = 32;  // a side
// Half the grid's side: everything the camera can see (its far plane) lies within it.
constexpr float kReach = CameraProjection::kFarPlane;
constexpr float kCell = 2.0f * kReach / kCells;

// The fog share is (distance - start) / (end - start), capped at the most: with start 50, end 150
// and most 0.8, a corner 100 away gets 0.5 and one 200 away gets 0.8. The max keeps the divisor
// above zero when start and end coincide.
const char* kGroundVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec4 uCentre;  // x, height, z, reach
uniform vec3 uEye;
uniform vec3 uFog;     // start, end, most
uniform vec3 uFogColor;
uniform vec3 uColor;
out vec3 vColor;
void main() {
  vec3 world = vec3(uCentre.x + aCorner.x * uCentre.w, uCentre.y, uCentre.z + aCorner.y * uCentre.w);
  float fog = clamp((distance(world, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, uFog.z);
  vColor = mix(uColor, uFogColor, fog);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kGroundFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

}  // namespace

void GroundPass::StartProgram() { _pending = StartLinking(kGroundVertex, kGroundFragment); }

bool GroundPass::Init(std::string& error) {
  if (!_pending.started()) StartProgram();
  _program = FinishLinking(_pending, error);
  if (!_program) return false;
  _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
  _uCentre = glGetUniformLocation(_program, "uCentre");
  _uEye = glGetUniformLocation(_program, "uEye");
  _uFog = glGetUniformLocation(_program, "uFog");
  _uFogColor = glGetUniformLocation(_program, "uFogColor");
  _uColor = glGetUniformLocation(_program, "uColor");

  std::vector<float> corners;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x)
      corners.insert(corners.end(), {2.0f * x / kCells - 1.0f, 2.0f * z / kCells - 1.0f});
  std::vector<uint16_t> indices;
  // Must match the order of the loops above, z outside and x inside: at(1, 2) is 2 * 33 + 1 = 67.
  const auto at = [](int x, int z) { return static_cast<uint16_t>(z * (kCells + 1) + x); };
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x)
      indices.insert(indices.end(),
                     {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
  _indexCount = static_cast<GLsizei>(indices.size());

  glGenVertexArrays(1, &_vao);
  glBindVertexArray(_vao);
  glGenBuffers(1, &_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
               GL_STATIC_DRAW);
  FloatAttribute(0, 2, 2 * sizeof(float), 0);
  glGenBuffers(1, &_ibo);
  // The vertex array records this binding, so it must be made while _vao is bound; Draw then binds
  // only _vao.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  return true;
}

void GroundPass::Shutdown() {
  glDeleteBuffers(1, &_vbo);
  glDeleteBuffers(1, &_ibo);
  glDeleteVertexArrays(1, &_vao);
  glDeleteProgram(_program);
  _vbo = _ibo = _vao = _program = 0;
}

int GroundPass::Draw(const Ground* ground, const Vec3& lightDirection, const Color& light, const Mat4& viewProjection,
                     const Vec3& eye, const SkyLook& look) {
  if (!ground || !ground->enabled() || !_program) return 0;
  // The meshes' own light, for a face looking straight up.
  const float diffuse = std::max(-lightDirection.y, 0.0f);
  const Color& c = ground->color;
  // With no light from above 0.45 of the colour is left; a white light of strength 1 straight down
  // gives 0.45 + 0.65 = 1.1 times it.
  const Vec3 lit(c.r * (0.45f + 0.65f * diffuse * light.r), c.g * (0.45f + 0.65f * diffuse * light.g),
                 c.b * (0.45f + 0.65f * diffuse * light.b));
  // On whole cells under the camera, so the corners' fog does not swim as the camera moves.
  const float cx = std::floor(eye.x / kCell) * kCell, cz = std::floor(eye.z / kCell) * kCell;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(_program);
  glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform4f(_uCentre, cx, ground->height, cz, kReach);
  glUniform3f(_uEye, eye.x, eye.y, eye.z);
  glUniform3f(_uFog, look.fogStart, look.fogEnd, look.fogMax);
  glUniform3f(_uFogColor, look.horizon.r, look.horizon.g, look.horizon.b);
  glUniform3f(_uColor, lit.x, lit.y, lit.z);
  glBindVertexArray(_vao);
  glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  return _indexCount / 3;
}

}  // namespace eng
