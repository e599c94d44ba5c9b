#pragma once
// A soft round shadow on the ground under a character: a disc of `radius` (times the object's largest
// horizontal scale) that is darkest, `opacity`, under the object's middle and fades to nothing at its rim.
// It lies flat at the object's own height (its feet) whichever way the object leans, so a character that
// tumbles keeps its shadow on the ground.
#include "platform/scene/Component.h"

namespace eng {

class BlobShadow : public Component {
 public:
  float radius = 0.4f;
  float opacity = 0.35f;

  static void Reflect(TypeBuilder<BlobShadow>& t);
};

}  // namespace eng
