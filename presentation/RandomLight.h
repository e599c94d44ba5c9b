#pragma once
// A new random light intensity in [1, 1.6] at the first frame and on every game reset.
#include "platform/scene/Component.h"
#include "platform/scene/SceneComponents.h"

class RandomLight : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  void ChangeLighting();
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<RandomLight>& t);

 private:
  eng::Ref<eng::Light> _light;
};
