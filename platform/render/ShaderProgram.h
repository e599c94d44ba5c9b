#pragma once
// Compiles and links a GLSL ES 3.0 program from its vertex and fragment sources.
#include <string>

#include "platform/render/GL.h"

namespace eng {

// The program, or 0 with the compiler's or linker's message in `error`.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng
