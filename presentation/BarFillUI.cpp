/*
 * Shows a float value as the fill of an image and reports a missing image both at validation and
 * on each set.
 */
#include "presentation/BarFillUI.h"

#include "platform/core/Log.h"
#include "platform/data/Validation.h"
#include "platform/scene/SceneObject.h"

static eng::Registration<BarFillUI> registration("BarFillUI");

void BarFillUI::SetValue(float v) {
  // Kept unclamped: after 1.4, value() returns 1.4 while the image is full.
  _value = v;
  if (_fillImage) _fillImage->SetFillAmount(v);  // the image clamps to [0, 1]
  else eng::Log::Warning("BarFillUI on '" + gameObject().name + "' has no _fillImage");
}

void BarFillUI::OnValidate(eng::Validation& v) {
  if (!_fillImage) v.Error("_fillImage is not set");
}

void BarFillUI::Reflect(eng::TypeBuilder<BarFillUI>& t) {
  t.Base<FloatValue>().Field("_fillImage", &BarFillUI::_fillImage);
}
