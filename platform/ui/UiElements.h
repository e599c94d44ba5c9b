#pragma once
// The UI model: pages are scene objects with a rectangle; these components give them content. The renderer
// draws them; the game only sets their values. Buttons and toggles run designer event lists.
#include <string>

#include "platform/core/Color.h"
#include "platform/data/EventList.h"
#include "platform/scene/Component.h"

namespace eng {

// Marks the root of a screen-space UI tree.
class Canvas : public Component {
 public:
  int sortOrder = 0;
  // The layout is made for this screen size and scaled to fit the real one (smaller ratio wins).
  float referenceWidth = 540.0f;
  float referenceHeight = 960.0f;
  static void Reflect(TypeBuilder<Canvas>& t);
};

enum class TextAlign { Left, Center, Right };

// The dark edge labels get unless the data says otherwise.
inline const Color kTextOutline{0.05f, 0.07f, 0.15f, 0.7f};

// A label. It shrinks to fit its rectangle rather than spill over its neighbours, and is drawn with a dark
// outline and a drop shadow so it reads over the sky, the road and bright panels alike.
class Text : public Component {
 public:
  std::string text;
  Color color;
  float fontSize = 32.0f;
  TextAlign alignment = TextAlign::Center;
  Color outlineColor = kTextOutline;  // alpha 0 draws the bare glyphs
  static void Reflect(TypeBuilder<Text>& t);
};

class Image : public Component {
 public:
  Color color;
  std::string sprite;  // a built-in shape or icon (see ImageShape); "" is the plain rectangle
  // Fraction drawn, horizontally from the left; kept within [0, 1].
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float v);
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<Image>& t);

 private:
  float _fillAmount = 1.0f;
};

class Button : public Component {
 public:
  bool interactable = true;
  EventList onClick;
  // A press on the control (the frontend calls this when the pointer is released over it).
  void Click();
  static void Reflect(TypeBuilder<Button>& t);
};

class Toggle : public Component {
 public:
  EventList onValueChanged;
  bool isOn() const { return _isOn; }
  // Sets the switch; runs onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { _isOn = on; }
  void Flip() { SetIsOn(!_isOn); }
  static void Reflect(TypeBuilder<Toggle>& t);

 private:
  bool _isOn = false;
};

}  // namespace eng
