#pragma once
// An injured recruit by the road: the first agent that touches it turns it into a new agent of the crowd,
// carrying the crowd's current gun.
#include "platform/scene/Component.h"

namespace eng {
class Animator;
}

class Enjured : public eng::Component {
 public:
  bool isenjured = false;  // set on the template: waiting to be picked up

  void Start() override;
  void OnTriggerEnter(eng::Collider& col) override;
  void OnValidate(eng::Validation& v) override;

  static void Reflect(eng::TypeBuilder<Enjured>& t);

 private:
  eng::Ref<eng::Animator> _animator;
};
