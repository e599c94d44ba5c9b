/*
 * Keeps a text over a world point while it rises, settles to its size and fades, then destroys the
 * object. Show sets the point and restarts the age, and Start reads the template's size and colour
 * and schedules the destruction. LateUpdate derives position, alpha and size from the age, so
 * rounding does not build up in them.
 */
#include "presentation/ScorePopup.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/Runtime.h"
#include "presentation/ScreenAnchor.h"

static eng::Registration<ScorePopup> registration("ScorePopup");

void ScorePopup::Reflect(eng::TypeBuilder<ScorePopup>& t) {
  t.Field("label", &ScorePopup::label)
      .Field("riseSpeed", &ScorePopup::riseSpeed)
      .Field("lifetime", &ScorePopup::lifetime)
      .Field("fadeAfter", &ScorePopup::fadeAfter)
      .Field("popScale", &ScorePopup::popScale)
      .Field("popTime", &ScorePopup::popTime)
      .Field("screenOffset", &ScorePopup::screenOffset);
}

eng::Text* ScorePopup::Label() const { return label ? label.Get() : GetComponent<eng::Text>(); }

void ScorePopup::Show(const eng::Vec3& world, const std::string& text) {
  _anchor = world;
  _age = 0.0f;
  if (eng::Text* t = Label()) t->text = text;
  // Placed at once, so the first drawn frame does not show it where the template left it.
  ScreenAnchor::Place(transform(), _anchor, screenOffset);
}

void ScorePopup::Start() {
  if (eng::Text* t = Label()) {
    _fontSize = t->fontSize;
    _color = t->color;
  }
  eng::Destroy(gameObject(), std::max(0.0f, lifetime));
}

void ScorePopup::LateUpdate() {
  _age += eng::Time::deltaTime();
  eng::Text* t = Label();
  const bool inView = ScreenAnchor::Place(transform(), _anchor, screenOffset + eng::Vec2(0.0f, riseSpeed * _age));
  if (!t) return;
  if (t->enabled() != inView) t->SetEnabled(inView);
  const float life = std::max(lifetime, 1e-4f);
  const float fadeStart = eng::Clamp01(fadeAfter) * life;
  // With the defaults the fade starts at 0.4 s of 0.8 s, so at age 0.6 alpha is 1 - 0.2 / 0.4 =
  // 0.5.
  const float alpha =
      _age <= fadeStart ? 1.0f : eng::Clamp01(1.0f - (_age - fadeStart) / std::max(life - fadeStart, 1e-4f));
  t->color.a = _color.a * alpha;
  if (_fontSize > 0.0f) {
    const float settle = popTime > 0.0f ? eng::Clamp01(_age / popTime) : 1.0f;
    // With popScale 1.5 and popTime 0.12, age 0.06 gives 1.5 - 0.5 * 0.5 = 1.25 times the size.
    t->fontSize = _fontSize * (popScale + (1.0f - popScale) * settle);
  }
}
