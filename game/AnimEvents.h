#pragma once
// Small operations for the designers' UI animations and controls.
#include <vector>

#include "platform/scene/Component.h"

class AnimEvents : public eng::Component {
 public:
  void MoveUp();
  void ShowContent();
  void TurnOffContent();

  static void Reflect(eng::TypeBuilder<AnimEvents>& t);

 private:
  std::vector<eng::Ref<eng::SceneObject>> _content;
};
