#pragma once
// The number of live agents, shown over the middle of the crowd. Sits on a UI element under a canvas; the
// element is moved every frame to where the crowd is drawn and `body` (the bubble with the text) is hidden
// while the crowd is empty or out of view.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class Crawd;

class CrowdCountLabel : public eng::Component {
 public:
  eng::Ref<Crawd> crowd;                    // unset: the live crowd
  eng::Ref<eng::Text> label;                // shows the number
  eng::Ref<eng::SceneObject> body;          // shown while there is something to count; unset: the label's object
  eng::Vec3 worldOffset{0.0f, 1.5f, 0.0f};  // from the middle of the agents, world units
  eng::Vec2 screenOffset{0.0f, 0.0f};       // canvas reference units
  std::string prefix;

  // Live agents counted in the last frame (-1 before the first).
  int shownCount() const { return _count; }

  void LateUpdate() override;
  // Also when its page comes up: the frame that shows the page is drawn before the next late update.
  void OnEnable() override { LateUpdate(); }
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<CrowdCountLabel>& t);

 private:
  void Show(bool visible);
  int _count = -1;
};
