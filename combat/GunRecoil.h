#pragma once
// Tells the character's figure when the gun in its hand fires, so it takes the kick: a shot is a gun's time
// since its last shot going back to zero. On the agent's root, beside its gun models.
#include <vector>

#include "platform/scene/Component.h"

namespace eng {
class CharacterModel;
}
class Weapon;

class GunRecoil : public eng::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  eng::Ref<eng::CharacterModel> _model;
  std::vector<eng::Ref<Weapon>> _guns;
  std::vector<float> _sinceShot;  // each gun's time since its last shot, as last seen
};
