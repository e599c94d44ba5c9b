#pragma once
// A number that pops up over a point of the world, rises, fades and removes itself. The spawner sets the
// point and the text; the look is the template's.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class ScorePopup : public eng::Component {
 public:
  eng::Ref<eng::Text> label;           // unset: the Text on this object
  float riseSpeed = 90.0f;             // canvas reference units per second, upwards on screen
  float lifetime = 0.8f;               // seconds from the first frame until the pop-up is gone
  float fadeAfter = 0.5f;              // fraction of the lifetime after which the text fades out
  float popScale = 1.5f;               // the text starts this much larger...
  float popTime = 0.12f;               // ...and settles to its size over this many seconds
  eng::Vec2 screenOffset{0.0f, 0.0f};  // canvas reference units

  void Show(const eng::Vec3& world, const std::string& text);
  const eng::Vec3& anchor() const { return _anchor; }
  float age() const { return _age; }

  void Start() override;
  void LateUpdate() override;
  static void Reflect(eng::TypeBuilder<ScorePopup>& t);

 private:
  eng::Text* Label() const;
  eng::Vec3 _anchor{0.0f};
  float _age = 0.0f;
  float _fontSize = -1.0f;  // the template's size, taken on the first frame
  eng::Color _color;
};
