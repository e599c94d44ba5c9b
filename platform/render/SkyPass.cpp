#include "platform/render/SkyPass.h"

#include <algorithm>

#include "platform/render/ShaderProgram.h"
#include "platform/scene/Sky.h"

namespace eng {

namespace {

// A band of the screen at the far plane, from just under the horizon to the top; each corner carries the world
// point it shows there, interpolated whole (x, y, z, w) so the division in the fragment gives the exact ray.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform float uBottom;
out vec4 vFar;
void main() {
  vec2 corner = vec2(gl_VertexID % 2 == 0 ? -1.0 : 1.0, gl_VertexID < 2 ? uBottom : 1.0);
  vFar = uInverseViewProjection * vec4(corner, 1.0, 1.0);
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Below the horizon the ground (or the clear colour, the fogged far ground's own) fills the screen: the sky
// band starts at the lower of the horizon's heights at the screen's two sides, for a camera that rolls.
float HorizonBottom(const Mat4& viewProjection, const Mat4& inverse, const Vec3& eye) {
  float bottom = 1.0f;
  for (float side : {-1.0f, 1.0f}) {
    const Vec4 far = inverse * Vec4(side, 0.0f, 1.0f, 1.0f);
    Vec3 ray = Vec3(far) / far.w - eye;
    ray.y = 0.0f;
    if (Dot(ray, ray) < 1e-8f) return -1.0f;  // looking straight up or down: the sky may be anywhere
    const Vec4 clip = viewProjection * Vec4(eye + Normalize(ray) * 1.0e4f, 1.0f);
    if (clip.w <= 0.0f) return -1.0f;
    bottom = std::min(bottom, clip.y / clip.w);
  }
  return std::max(-1.0f, bottom - 0.02f);
}

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 outColor;
void main() {
  vec3 ray = normalize(vFar.xyz / vFar.w - uEye);
  float up = smoothstep(0.0, 0.55, ray.y);
  outColor = vec4(mix(uHorizon, uTop, up), 1.0);
}
)";

}  // namespace

SkyLook SkyLook::Of(const Sky* sky) {
  SkyLook look;
  if (!sky || !sky->enabled()) return look;
  look.top = sky->topColor;
  look.horizon = sky->horizonColor;
  look.fogStart = sky->fogStart;
  look.fogEnd = sky->fogEnd;
  look.fogMax = sky->fogMax;
  look.gradient = true;
  return look;
}

void SkyPass::StartProgram() { _pending = StartLinking(kSkyVertex, kSkyFragment); }

bool SkyPass::Init(std::string& error) {
  if (!_pending.started()) StartProgram();
  _program = FinishLinking(_pending, error);
  if (!_program) return false;
  _uInverse = glGetUniformLocation(_program, "uInverseViewProjection");
  _uEye = glGetUniformLocation(_program, "uEye");
  _uTop = glGetUniformLocation(_program, "uTop");
  _uHorizon = glGetUniformLocation(_program, "uHorizon");
  _uBottom = glGetUniformLocation(_program, "uBottom");
  glGenVertexArrays(1, &_vao);  // no attributes: the corners come from the vertex index
  return true;
}

void SkyPass::Shutdown() {
  glDeleteVertexArrays(1, &_vao);
  glDeleteProgram(_program);
  _vao = _program = 0;
}

int SkyPass::Draw(const Mat4& viewProjection, const Vec3& eye, const SkyLook& look) {
  if (!look.gradient || !_program) return 0;
  const Mat4 inverse = glm::inverse(viewProjection);
  const float bottom = HorizonBottom(viewProjection, inverse, eye);
  if (bottom >= 1.0f) return 0;  // the horizon is above the screen
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(_program);
  glUniformMatrix4fv(_uInverse, 1, GL_FALSE, &inverse[0][0]);
  glUniform3f(_uEye, eye.x, eye.y, eye.z);
  glUniform3f(_uTop, look.top.r, look.top.g, look.top.b);
  glUniform3f(_uHorizon, look.horizon.r, look.horizon.g, look.horizon.b);
  glUniform1f(_uBottom, bottom);
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return 1;
}

}  // namespace eng
