#pragma once
// A bar that stretches the width of its own UI rectangle between two widths.
#include "presentation/FloatValue.h"

class BarUI : public FloatValue {
 public:
  float minWidht = 0.0f;
  float maxWidht = 100.0f;
  float value() const override { return _value; }
  // Width follows the value clamped to [0, 1]; the value itself is kept as set.
  void SetValue(float v) override;
  static void Reflect(eng::TypeBuilder<BarUI>& t);

 private:
  eng::Transform& rectTransform() const { return transform(); }
  float _value = 0.0f;
};
