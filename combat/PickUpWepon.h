#pragma once
// A weapon pickup lying on the road: it only says which gun the crowd switches to when an agent touches it.
// The object carries the tag "Weapon" and a trigger collider.
#include "combat/GunsType.h"
#include "platform/scene/Component.h"

class PickUpWepon : public eng::Component {
 public:
  using GunsType = PickUpWeponGunsType;

  GunsType guntype = GunsType::bomb;

  void OnValidate(eng::Validation& v) override;

  static void Reflect(eng::TypeBuilder<PickUpWepon>& t);
};
