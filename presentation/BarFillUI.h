#pragma once
// A bar drawn as the fill fraction of a UI image.
#include "platform/ui/UiElements.h"
#include "presentation/FloatValue.h"

class BarFillUI : public FloatValue {
 public:
  float value() const override { return _value; }
  void SetValue(float v) override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<BarFillUI>& t);

 private:
  eng::Ref<eng::Image> _fillImage;
  float _value = 0.0f;
};
