/*
 * Both functions record an attribute's layout in the bound vertex array.
 */
#include "platform/render/VertexAttributes.h"

namespace eng {

void FloatAttribute(GLuint index, GLint components, size_t stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<void*>(offset));
}

void InstanceAttribute(GLuint index, GLint components, size_t stride, size_t offset) {
  FloatAttribute(index, components, stride, offset);
  // The divisor sticks to this index, so a later FloatAttribute on it does not restore per-vertex
  // reading.
  glVertexAttribDivisor(index, 1);
}

}  // namespace eng
