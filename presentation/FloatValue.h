#pragma once
// A settable float shown by a bar; the scene loaders drive their progress bars through it.
#include "platform/scene/Component.h"
#include "presentation/IValue.h"

class FloatValue : public eng::Component, public IValue<float> {
 public:
  float value() const override = 0;
  void SetValue(float v) override = 0;
  void Set(float v) { SetValue(v); }  // named operation for event lists
  static void Reflect(eng::TypeBuilder<FloatValue>& t);
};
