/*
 * Turns each value set into a rectangle width.
 */
#include "presentation/BarUI.h"

#include "platform/core/Math.h"
#include "platform/scene/Transform.h"

static eng::Registration<BarUI> registration("BarUI");

void BarUI::SetValue(float v) {
  _value = v;
  const float t = eng::Clamp01(v);
  // With widths 20 and 120, 0.25 gives 20 + 100 * 0.25 = 45; 3 is clamped and gives 120.
  rectTransform().SetRectWidth(minWidht + (maxWidht - minWidht) * t);
}

void BarUI::Reflect(eng::TypeBuilder<BarUI>& t) {
  t.Base<FloatValue>().Field("minWidht", &BarUI::minWidht).Field("maxWidht", &BarUI::maxWidht);
}
