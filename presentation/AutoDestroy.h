#pragma once
// Removes its object a set time after the object's first frame (effects that clean up after themselves).
#include "platform/scene/Component.h"

class AutoDestroy : public eng::Component {
 public:
  float time = 0.0f;
  void Start() override;
  static void Reflect(eng::TypeBuilder<AutoDestroy>& t);
};
