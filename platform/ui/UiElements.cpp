/*
 * Registers the UI components by name and lists their fields and operations for reflection. The
 * few methods with logic guard a value or an event: the fill setter clamps, a click needs a live
 * button, and a toggle reports only real changes.
 */
#include "platform/ui/UiElements.h"

#include "platform/data/Validation.h"
#include "platform/ui/ImageShape.h"

namespace eng {

template <>
struct EnumNames<TextAlign> {
  // The numbers follow the order of TextAlign, so "right" gives 2, which is TextAlign::Right;
  // reordering the enum means changing them too.
  static std::vector<std::pair<std::string, int>> Get() { return {{"left", 0}, {"center", 1}, {"right", 2}}; }
};

static Registration<Canvas> canvasRegistration("Canvas");
static Registration<Text> textRegistration("Text");
static Registration<Image> imageRegistration("Image");
static Registration<Button> buttonRegistration("Button");
static Registration<Toggle> toggleRegistration("Toggle");

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("sortOrder", &Canvas::sortOrder)
      .Field("referenceWidth", &Canvas::referenceWidth)
      .Field("referenceHeight", &Canvas::referenceHeight);
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("outlineColor", &Text::outlineColor);
}

void Image::SetFillAmount(float v) { _fillAmount = Clamp01(v); }
void Image::OnValidate(Validation& v) {
  if (ImageShapeOf(sprite) != ImageShape::Unknown) return;
  std::string names;
  // The separator is left out while the list is still empty, so names a and b join as "a, b".
  for (const std::string& n : ImageShapeNames()) names += (names.empty() ? "" : ", ") + n;
  v.Warning("sprite '" + sprite + "' is not a built-in shape (" + names + "); it is drawn as a rectangle");
}
void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("color", &Image::color).Field("sprite", &Image::sprite).Field("fillAmount", &Image::_fillAmount);
}

void Button::Click() {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}
void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Op("Click", &Button::Click);
}

void Toggle::SetIsOn(bool on) {
  // Setting the same value again returns before the event. Otherwise the new value is stored
  // first, so a listener that reads isOn() sees it.
  if (_isOn == on) return;
  _isOn = on;
  onValueChanged.Invoke();
}
void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Field("isOn", &Toggle::_isOn).Field("onValueChanged", &Toggle::onValueChanged).Op("Flip", &Toggle::Flip);
}

}  // namespace eng
