#pragma once
// One member of the crowd: shows one of its gun models and hands what it touches to the crowd.
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"
#include "platform/scene/Component.h"

namespace eng {
class Animator;
}

class Agents : public eng::Component {
 public:
  struct GunType {
    std::string name;                   // designer label only
    eng::Ref<eng::SceneObject> wepons;  // the model, shown or hidden as a whole
    static void Reflect(eng::RecordBuilder<GunType>& r) {
      r.Field("name", &GunType::name).Field("wepons", &GunType::wepons);
    }
  };

  bool isfinished = false;
  std::vector<GunType> wepons;  // by gun slot: 0 ak, 1 bomb, 2 rocket

  void SetactiveTheGun(int gunNum);
  void HideGun(int num);

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  static void Reflect(eng::TypeBuilder<Agents>& t);

 private:
  eng::Routine WaitToShoot();

  eng::Ref<eng::SceneObject> _dieEffect;
  eng::Ref<eng::Animator> _anim;
};
