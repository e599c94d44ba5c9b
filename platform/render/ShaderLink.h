#pragma once
// Compiles and links a GLSL ES 3.00 program from its two stages; 0 with the compiler's message otherwise.
#include <string>

#include "platform/render/GL.h"

namespace eng {

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng
