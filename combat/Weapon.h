#pragma once
// One gun model of an agent. While the game runs and an enemy is far enough along the road, the shown gun
// fires bursts along its forward axis: within a cycle of `timer` seconds each shot comes sooner than the last.
#include <string>
#include <vector>

#include "combat/GunsType.h"
#include "platform/scene/Component.h"

class Weapon : public eng::Component {
 public:
  using GunsType = WeaponGunsType;

  // One entry of the bullet list.
  struct BuleteType {
    std::string name;                   // designer label only
    eng::Ref<eng::SceneObject> bulete;  // bullet template
    static void Reflect(eng::RecordBuilder<BuleteType>& r);
  };

  GunsType guntype = GunsType::bomb;
  float timeBtweenShots = 0.0f;  // the cycle length in data; during play the time left in the cycle
  float timer = 0.0f;            // the cycle length, copied before the first frame
  float miniTimer = 0.0f;        // time since the last shot
  bool isOntheGround = false;    // a gun lying on the road never fires
  std::vector<BuleteType> buletes;  // in gun slot order: ak, bomb, rocket

  void Start() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;

  static void Reflect(eng::TypeBuilder<Weapon>& t);

 private:
  // The guns' bursts were tuned at 50 cycle steps a second; one step of the fire cycle.
  static constexpr float kCycleTick = 0.02f;
  static constexpr float kTickTolerance = 1e-6f;
  void CycleTick();
  void Shooting();
  // The bullet template for this gun's type, or nullptr when there is none.
  eng::SceneObject* BulletTemplate() const;

  float _shoots = 3.0f;
  float _minDistancePlayerShots = 5.0f;
  eng::Ref<eng::Transform> _shootingPoint;
  eng::Ref<eng::SceneObject> _muzelFlash;
  bool _reportedNoBullet = false;
  float _unspentTime = 0.0f;  // game time not yet spent on cycle steps  // one error line per gun, not one per shot
};
