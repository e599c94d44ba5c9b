#pragma once
// A score pop-up over every enemy that dies, while this object is shown (the gameplay page's).
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class KillPopups : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> popup;         // a template carrying a ScorePopup
  eng::Ref<eng::Transform> parent;          // the UI element the pop-ups are made in; unset: this object
  eng::Vec3 worldOffset{0.0f, 1.8f, 0.0f};  // from where the enemy fell
  std::string prefix = "+";

  void Awake() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<KillPopups>& t);

 private:
  void Spawn(const eng::Vec3& where, int points);
};
