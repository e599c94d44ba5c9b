#pragma once
// The float vertex attributes every pass binds: `components` floats at `offset` bytes into a record of
// `stride` bytes of the buffer bound to GL_ARRAY_BUFFER, in the vertex array bound now.
#include <cstddef>

#include "platform/render/GL.h"

namespace eng {

// Read once per vertex.
void FloatAttribute(GLuint index, GLint components, size_t stride, size_t offset);
// Read once per instance of an instanced draw.
void InstanceAttribute(GLuint index, GLint components, size_t stride, size_t offset);

}  // namespace eng
