#pragma once
// Compiles and links a GLSL ES 3.0 program from its vertex and fragment sources.
//
// Building a program is the driver's work (in a browser, the GPU process's, on threads of its own where it
// can), and asking for its result waits for it. So a renderer starts all its programs first, goes on with
// its meshes and textures, and finishes them after: StartLinking, then FinishLinking.
#include <string>

#include "platform/render/GL.h"

namespace eng {

// A program whose shaders were handed to the driver; nothing about it has been asked yet.
struct PendingProgram {
  GLuint program = 0;
  GLuint vertex = 0;
  GLuint fragment = 0;
  bool started() const { return program != 0; }
};

PendingProgram StartLinking(const char* vertexSource, const char* fragmentSource);
// The linked program, or 0 with the compiler's or linker's message in `error`. Releases the shaders either
// way (and the program on failure) and leaves `pending` empty.
GLuint FinishLinking(PendingProgram& pending, std::string& error);
// Both at once, for a program needed straight away.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// A mesh vertex shader's source: the version line, the scene's light and fog uniforms and
// `vec4 LitAndFogged(vec3 colour, float alpha, vec3 world, vec3 normal)`, which every lit mesh pass uses so
// their light and fog agree, then `body` (its inputs, outputs and main).
std::string LitVertexSource(const char* body);

}  // namespace eng
