#include "platform/render/SkyPass.h"

#include "platform/render/ShaderProgram.h"
#include "platform/scene/Sky.h"

namespace eng {

namespace {

// One triangle over the whole screen at the far plane; each corner carries the world point it shows there,
// interpolated whole (x, y, z, w) so the division in the fragment gives the exact view ray.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vFar = uInverseViewProjection * vec4(corner, 1.0, 1.0);
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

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

bool SkyPass::Init(std::string& error) {
  _program = LinkProgram(kSkyVertex, kSkyFragment, error);
  if (!_program) return false;
  _uInverse = glGetUniformLocation(_program, "uInverseViewProjection");
  _uEye = glGetUniformLocation(_program, "uEye");
  _uTop = glGetUniformLocation(_program, "uTop");
  _uHorizon = glGetUniformLocation(_program, "uHorizon");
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
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(_program);
  glUniformMatrix4fv(_uInverse, 1, GL_FALSE, &inverse[0][0]);
  glUniform3f(_uEye, eye.x, eye.y, eye.z);
  glUniform3f(_uTop, look.top.r, look.top.g, look.top.b);
  glUniform3f(_uHorizon, look.horizon.r, look.horizon.g, look.horizon.b);
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return 1;
}

}  // namespace eng
