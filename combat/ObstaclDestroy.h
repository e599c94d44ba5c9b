#pragma once
// An obstacle on the road: absorbs a number of hits from agents and enemies, then breaks with an effect.
#include "platform/scene/Component.h"

class ObstaclDestroy : public eng::Component {
 public:
  void OnTriggerEnter(eng::Collider& col) override;

  float healt() const { return _healt; }
  void SetHealt(float h) { _healt = h; }

  static void Reflect(eng::TypeBuilder<ObstaclDestroy>& t);

 private:
  float _healt = 0.0f;
  eng::Ref<eng::SceneObject> _effect;
};
