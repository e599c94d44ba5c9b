#include "platform/render/ShaderProgram.h"

namespace eng {

namespace {

GLuint StartShader(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// The shader's compiler message, or "" when it compiled.
std::string CompileError(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return "";
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string("shader did not compile: ") + log;
}

}  // namespace

PendingProgram StartLinking(const char* vertexSource, const char* fragmentSource) {
  PendingProgram p;
  p.vertex = StartShader(GL_VERTEX_SHADER, vertexSource);
  p.fragment = StartShader(GL_FRAGMENT_SHADER, fragmentSource);
  p.program = glCreateProgram();
  glAttachShader(p.program, p.vertex);
  glAttachShader(p.program, p.fragment);
  glLinkProgram(p.program);
  return p;
}

GLuint FinishLinking(PendingProgram& pending, std::string& error) {
  const PendingProgram p = pending;
  pending = PendingProgram{};
  if (!p.started()) {
    error = "shader program was never started";
    return 0;
  }
  // One wait covers both shaders: a program links only when they compiled. Their messages are asked for
  // only when it did not.
  GLint ok = 0;
  glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = CompileError(p.vertex);
    if (error.empty()) error = CompileError(p.fragment);
    if (error.empty()) {
      char log[1024] = {};
      glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
      error = std::string("shader did not link: ") + log;
    }
  }
  glDeleteShader(p.vertex);
  glDeleteShader(p.fragment);
  if (ok) return p.program;
  glDeleteProgram(p.program);
  return 0;
}

std::string LitVertexSource(const char* body) {
  // Light and fog are worked out at the corners: the meshes are small or flat, so a pixel only copies its
  // corners' blend.
  static const char* kLitAndFogged = R"(#version 300 es
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, most
vec4 LitAndFogged(vec3 colour, float alpha, vec3 world, vec3 normal) {
  float diffuse = max(dot(normalize(normal), -uLightDirection), 0.0);
  vec3 lit = colour * (0.45 + 0.65 * diffuse * uLightColor);
  float fog = clamp((distance(world, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, uFog.z);
  return vec4(mix(lit, uFogColor, fog), alpha);
}
)";
  return std::string(kLitAndFogged) + body;
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  PendingProgram p = StartLinking(vertexSource, fragmentSource);
  return FinishLinking(p, error);
}

}  // namespace eng
