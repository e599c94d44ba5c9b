#pragma once
// Shows one of several alternative skins, picked at random at the first frame.
#include <vector>

#include "platform/scene/Component.h"

class RandomSkin : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> skins;
  void Start() override;
  static void Reflect(eng::TypeBuilder<RandomSkin>& t);
};
