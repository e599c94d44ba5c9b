/*
 * Turns the live particles into world-space quads on the CPU each frame and draws them with
 * instancing. Init sets up the program, a static four-corner strip and a per-instance buffer. Draw
 * sorts the particles into the _solid and _glow lists, then uploads and draws one after the other
 * through that same buffer. The flakes go first so that their depth is in place when the glow is
 * tested against it.
 */
#include "platform/render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/fx/Particles.h"
#include "platform/render/GL.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/VertexAttributes.h"

namespace eng {
namespace {

// Each instance is a quad: its centre and two half axes in the world, and its colour.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in vec3 aAxisA;
layout(location = 3) in vec3 aAxisB;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aCentre + aCorner.x * aAxisA + aCorner.y * aAxisB, 1.0);
}
)";

// Glow falls off softly from the middle; flakes are flat colour.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform float uGlow;
out vec4 outColor;
void main() {
  if (uGlow > 0.5) {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float a = 1.0 - r;
    outColor = vec4(vColor.rgb, vColor.a * a * a);
  } else {
    outColor = vColor;
  }
}
)";

// Centre 3, two half axes 3 + 3, colour 4. Push, the sizes in Init and the shader's attribute
// locations must all keep this layout.
constexpr int kFloatsPerInstance = 13;

void Push(std::vector<float>& out, const Vec3& c, const Vec3& a, const Vec3& b, const Color& color) {
  out.insert(out.end(), {c.x, c.y, c.z, a.x, a.y, a.z, b.x, b.y, b.z, color.r, color.g, color.b, color.a});
}

}  // namespace

void ParticleRenderer::StartProgram() { _pending = StartLinking(kVertex, kFragment); }

bool ParticleRenderer::Init(std::string& error) {
  if (!_pending.started()) StartProgram();
  _program = FinishLinking(_pending, error);
  if (!_program) return false;
  _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
  _uGlow = glGetUniformLocation(_program, "uGlow");
  glGenVertexArrays(1, &_vao);
  glBindVertexArray(_vao);
  // In triangle strip order. Corners run from -1 to 1, so a quad is twice as long as each of its
  // axes.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &_corners);
  glBindBuffer(GL_ARRAY_BUFFER, _corners);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  FloatAttribute(0, 2, 2 * sizeof(float), 0);
  glGenBuffers(1, &_instances);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  const size_t stride = kFloatsPerInstance * sizeof(float);
  const int sizes[] = {3, 3, 3, 4};
  size_t offset = 0;
  for (GLuint i = 0; i < 4; ++i) {
    InstanceAttribute(1 + i, sizes[i], stride, offset);
    offset += static_cast<size_t>(sizes[i]) * sizeof(float);
  }
  glBindVertexArray(0);
  _solid.reserve(static_cast<size_t>(Particles::kCapacity) * kFloatsPerInstance);
  _glow.reserve(static_cast<size_t>(Particles::kCapacity) * kFloatsPerInstance);
  return true;
}

void ParticleRenderer::Shutdown() {
  glDeleteBuffers(1, &_corners);
  glDeleteBuffers(1, &_instances);
  glDeleteVertexArrays(1, &_vao);
  glDeleteProgram(_program);
  _program = _vao = _corners = _instances = 0;
}

int ParticleRenderer::Draw(const Particles& particles, const Mat4& viewProjection, const Vec3& eye, const Quat& facing,
                           const Vec3& lightDirection, int& quads) {
  if (!_program || particles.live().empty()) return 0;
  _solid.clear();
  _glow.clear();
  const Vec3 right = Rotate(facing, Vec3(1.0f, 0.0f, 0.0f)), up = Rotate(facing, Vec3(0.0f, 1.0f, 0.0f));
  for (const Particle& p : particles.live()) {
    // The share of life spent: at age 0.5 of 2 it is 0.25, and a size going from 0.1 to 0.3 stands
    // at 0.15.
    const float f = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float size = p.size + (p.endSize - p.size) * f;
    if (p.solid) {
      // A flake turning about its axis: its face swings through the light, so it glints as it falls.
      const Quat turn = AngleAxis(p.angle * kRad2Deg, p.spinAxis);
      const Vec3 a = Rotate(turn, Vec3(size, 0.0f, 0.0f)), b = Rotate(turn, Vec3(0.0f, 0.0f, size * 0.7f));
      const Vec3 normal = Normalize(Cross(a, b));
      // The absolute value lights both sides of the flake alike; for a unit light direction, shade
      // runs from 0.55 edge-on to the light to 1.0 facing it.
      const float shade = 0.55f + 0.45f * std::fabs(Dot(normal, lightDirection));
      Push(_solid, p.position, a, b, Color{p.color.r * shade, p.color.g * shade, p.color.b * shade, 1.0f});
      continue;
    }
    Color c = p.color;
    if (p.fade) c.a *= 1.0f - f;
    const float speed = Magnitude(p.velocity);
    if (p.stretch > 0.0f && speed > 1e-3f) {
      // A streak from where it was `stretch` seconds ago to where it is, as wide as its size.
      const Vec3 dir = p.velocity / speed;
      // At speed 20 with stretch 0.05 the streak is 1 long, so half is 0.5; centred that far
      // behind the position, its head ends on the particle. The max keeps a slow one from
      // shrinking to nothing.
      const Vec3 half = dir * (0.5f * std::max(size, speed * p.stretch));
      Vec3 side = Cross(dir, eye - p.position);
      // Seen straight along its path, the cross product vanishes and has no direction to
      // normalize, so the camera's right stands in.
      side = Magnitude(side) > 1e-5f ? Normalize(side) * size : right * size;
      Push(_glow, p.position - half, half, side, c);
    } else {
      Push(_glow, p.position, right * size, up * size, c);
    }
  }
  int calls = 0;
  glUseProgram(_program);
  glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glBindVertexArray(_vao);
  // Flakes turn either side to the camera, so culling would hide them for part of each turn.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  auto draw = [&](const std::vector<float>& data, bool glow) {
    if (data.empty()) return;
    glUniform1f(_uGlow, glow ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    const GLsizei count = static_cast<GLsizei>(data.size() / kFloatsPerInstance);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    quads += count;
    ++calls;
  };
  glDisable(GL_BLEND);
  draw(_solid, false);
  glEnable(GL_BLEND);
  // Adding gives the same sum in any order, so the glow needs no sorting by depth.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  draw(_glow, true);
  // Must be restored: glClear obeys the mask, so the next frame's depth clear would otherwise do
  // nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return calls;
}

}  // namespace eng
