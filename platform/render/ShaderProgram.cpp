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

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  PendingProgram p = StartLinking(vertexSource, fragmentSource);
  return FinishLinking(p, error);
}

}  // namespace eng
