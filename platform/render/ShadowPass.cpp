/*
 * Draws the scene's blob shadows as flat discs on the ground, all in one instanced call. Init
 * builds the program and a vertex array that pairs one shared square with a per-shadow buffer, so
 * it must succeed before Draw. Draw collects the visible shadows into `_data`, uploads that and
 * sets the state for blending. It belongs after the opaque meshes, whose depth it tests against
 * and whose colours it darkens.
 */
#include "platform/render/ShadowPass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShaderProgram.h"
#include "platform/render/SkyPass.h"
#include "platform/render/VertexAttributes.h"
#include "platform/scene/BlobShadow.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace eng {

namespace {

// Lifted a little over the ground it lies on, so it never fights the road for depth.
constexpr float kLift = 0.03f;
// Draw's insert, the attribute offsets in Init and the shader's inputs must all keep this order
// and count.
constexpr int kFloatsPerShadow = 5;  // centre x, y, z, radius, opacity

const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreRadius;
layout(location = 2) in float aOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
out vec3 vWorld;
void main() {
  vec3 world = aCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCentreRadius.w;
  vCorner = aCorner;
  vOpacity = aOpacity;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The square is cut to a disc and fades as (1 - r2) squared: halfway out r2 is 0.25, which leaves
// 0.56 of the opacity. Fog lowers the alpha instead of mixing in a colour, because a black disc
// must vanish with distance, not tint the ground.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vOpacity;
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uFog;
out vec4 outColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 >= 1.0) discard;
  float soft = (1.0 - r2) * (1.0 - r2);
  float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, uFog.z);
  outColor = vec4(0.0, 0.0, 0.0, vOpacity * soft * (1.0 - fog));
}
)";

}  // namespace

void ShadowPass::StartProgram() { _pending = StartLinking(kShadowVertex, kShadowFragment); }

bool ShadowPass::Init(std::string& error) {
  if (!_pending.started()) StartProgram();
  _program = FinishLinking(_pending, error);
  if (!_program) return false;
  _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
  _uEye = glGetUniformLocation(_program, "uEye");
  _uFog = glGetUniformLocation(_program, "uFog");
  glGenVertexArrays(1, &_vao);
  glBindVertexArray(_vao);
  glGenBuffers(1, &_corners);
  glBindBuffer(GL_ARRAY_BUFFER, _corners);
  // Wound counter-clockwise seen from above.
  const float corners[] = {-1, -1, -1, 1, 1, -1, 1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  FloatAttribute(0, 2, 2 * sizeof(float), 0);
  glGenBuffers(1, &_instances);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  const size_t stride = kFloatsPerShadow * sizeof(float);
  InstanceAttribute(1, 4, stride, 0);
  InstanceAttribute(2, 1, stride, 4 * sizeof(float));
  glBindVertexArray(0);
  return true;
}

void ShadowPass::Shutdown() {
  glDeleteBuffers(1, &_corners);
  glDeleteBuffers(1, &_instances);
  glDeleteVertexArrays(1, &_vao);
  glDeleteProgram(_program);
  _corners = _instances = _vao = _program = 0;
}

int ShadowPass::Draw(Runtime& runtime, const Mat4& viewProjection, const std::array<Vec4, 6>& planes, const Vec3& eye,
                     const SkyLook& look, int& culled) {
  _data.clear();
  for (const BlobShadow* s : runtime.FindObjectsOfType<BlobShadow>()) {
    if (!s->enabled() || s->opacity <= 0.0f) continue;
    const Transform& t = s->transform();
    const Vec3 scale = t.lossyScale();
    const float radius = s->radius * std::max(std::abs(scale.x), std::abs(scale.z));
    // Written as a negation so that a NaN radius is dropped too.
    if (!(radius > 0.0f)) continue;
    const Vec3 centre = t.position() + Vec3(0.0f, kLift, 0.0f);
    // Fog hides a shadow wholly only when fogMax reaches 1; at 0.85 some of it still shows past
    // fogEnd, so it has to be kept. The radius is taken off to test the disc's nearest possible
    // point.
    bool inside = !(look.fogMax >= 1.0f && Magnitude(centre - eye) - radius > look.fogEnd);
    // Tests a sphere around the disc, which may keep a disc just outside but drops none that
    // shows.
    for (const Vec4& p : planes) inside = inside && Dot(Vec3(p), centre) + p.w >= -radius;
    if (!inside) {
      ++culled;
      continue;
    }
    _data.insert(_data.end(), {centre.x, centre.y, centre.z, radius, s->opacity});
  }
  const int count = static_cast<int>(_data.size()) / kFloatsPerShadow;
  if (count == 0) return 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Without depth writes, overlapping shadows blend instead of hiding one another.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_program);
  glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3f(_uEye, eye.x, eye.y, eye.z);
  glUniform3f(_uFog, look.fogStart, look.fogEnd, look.fogMax);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.size() * sizeof(float)), _data.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  glBindVertexArray(0);
  // Puts back blending off, depth writes on and GL_LESS for whatever draws next.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return count;
}

}  // namespace eng
