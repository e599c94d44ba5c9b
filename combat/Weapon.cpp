/*
 * Runs a gun's fire cycle in fixed steps and launches bullets from it. Update turns frame time
 * into steps, CycleTick decides whether a step fires, and Shooting creates the bullet that
 * BulletTemplate picks for the gun type. `timeBtweenShots` counts down through the cycle while
 * `miniTimer` counts up since the last shot, and GunRecoil reads the latter to notice shots.
 */
#include "combat/Weapon.h"

#include "combat/Bulet.h"
#include "combat/EnemyFollower.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/PlayerSettings.h"

static eng::Registration<Weapon> registration("Weapon");

void Weapon::BuleteType::Reflect(eng::RecordBuilder<BuleteType>& r) {
  r.Field("name", &BuleteType::name).Field("bulete", &BuleteType::bulete);
}

void Weapon::Reflect(eng::TypeBuilder<Weapon>& t) {
  t.Field("guntype", &Weapon::guntype)
      .Field("timeBtweenShots", &Weapon::timeBtweenShots)
      .Range(0.05, 60)
      .Field("timer", &Weapon::timer)
      .Field("miniTimer", &Weapon::miniTimer)
      .Field("_shoots", &Weapon::_shoots)
      .Range(0, 20)
      .Field("_minDistancePlayerShots", &Weapon::_minDistancePlayerShots)
      .Field("_shootingPoint", &Weapon::_shootingPoint)
      .Field("_muzelFlash", &Weapon::_muzelFlash)
      .Field("isOntheGround", &Weapon::isOntheGround)
      .Field("buletes", &Weapon::buletes);
}

// The loaded cycle length must be saved before the first step, because CycleTick counts
// `timeBtweenShots` down and refills it from `timer`.
void Weapon::Start() { timer = timeBtweenShots; }

void Weapon::Update() {
  const GameManager* gm = GameManager::instance;
  if (!gm || !gm->isGameStart || gm->isWon || gm->isLost) return;  // frozen

  // The cycle counts in ticks of game time, not in frames: a gun fires as often at 30 frames a second as at
  // 144, firing every shot that fell due since the last frame.
  _unspentTime += eng::Time::deltaTime();
  // A 0.05 s frame runs two steps and carries 0.01 s over to the next. The tolerance keeps
  // rounding from delaying a step that is due, and may leave a tiny negative remainder.
  while (_unspentTime + kTickTolerance >= kCycleTick) {
    _unspentTime -= kCycleTick;
    CycleTick();
  }
}

void Weapon::CycleTick() {
  timeBtweenShots -= kCycleTick;
  // A gun on the ground restarts its cycle at every step, so it never gets as far as the shot test
  // below.
  if (timeBtweenShots < 0.0f || isOntheGround) {
    timeBtweenShots = timer;
    return;
  }
  miniTimer += kCycleTick;
  // The wait shrinks with the time left. With a 3 s cycle and 3 `_shoots`, the first shot comes at
  // about 0.75 s (2.25 / 3 = 0.75) and the next about 0.56 s later. While no enemy is far enough,
  // `miniTimer` keeps growing, so the first shot follows as soon as one is.
  if (timeBtweenShots / _shoots <= miniTimer && _minDistancePlayerShots < EnemyFollower::maxEmenyDistance) {
    Shooting();
    const eng::Transform& muzzle = _shootingPoint ? *_shootingPoint : transform();
    // Reduced motion: no flash at every shot.
    if (_muzelFlash && !eng::PlayerSettings::ReducedMotion())
      eng::Instantiate(*_muzelFlash, muzzle.position(), eng::QuatIdentity());
    miniTimer = 0.0f;
  }
}

// The gun type is converted to a slot first: ak, value 1, reads entry 0. A list that is too short
// gives nullptr, as does an entry with no template.
eng::SceneObject* Weapon::BulletTemplate() const {
  const int slot = GunSlotOf(guntype);
  if (slot < 0 || slot >= static_cast<int>(buletes.size())) return nullptr;
  return buletes[slot].bulete.Get();
}

void Weapon::Shooting() {
  eng::SceneObject* bullet = BulletTemplate();
  if (!bullet) {
    // A value outside the gun types is not logged here, since OnValidate already reports it.
    if (!_reportedNoBullet && GunSlotOf(guntype) >= 0) {
      eng::Log::Error("Weapon on '" + gameObject().Path() + "': no bullet template for its gun type in 'buletes'");
      _reportedNoBullet = true;
    }
    return;
  }
  // A bullet without a body would never leave the muzzle; such a template is refused at load.
  if (!bullet->GetComponent<eng::Rigidbody>()) {
    if (!_reportedNoBullet) {
      eng::Log::Error("Weapon on '" + gameObject().Path() + "': bullet template '" + bullet->name +
                      "' has no Rigidbody; not firing");
      _reportedNoBullet = true;
    }
    return;
  }
  const eng::Transform& muzzle = _shootingPoint ? *_shootingPoint : transform();
  eng::SceneObject& shot = eng::Instantiate(*bullet, muzzle.position(), muzzle.rotation());
  // The push follows the gun's own forward axis, while the bullet's position and rotation come
  // from the muzzle.
  shot.GetComponent<eng::Rigidbody>()->AddImpulse(transform().forward() * 50.0f);
}

void Weapon::OnValidate(eng::Validation& v) {
  if (isOntheGround) return;  // a gun lying on the road never fires
  if (_shoots <= 0.0f) v.Warning("'_shoots' is not positive: the gun will never fire");
  if (!_shootingPoint) v.Warning("no muzzle set (field '_shootingPoint'): bullets leave from the gun itself");
  const int slot = GunSlotOf(guntype);
  if (slot < 0) {
    v.Error("'guntype' " + std::to_string(static_cast<int>(guntype)) + " is not a gun type");
    return;
  }
  // This check must come before the dereference below, which relies on a valid slot and a set
  // template.
  if (slot >= static_cast<int>(buletes.size()) || !buletes[slot].bulete) {
    v.Error("'buletes' has no bullet template at index " + std::to_string(slot) + " (order: ak, bomb, rocket)");
    return;
  }
  const eng::SceneObject& bullet = *buletes[slot].bulete;
  if (!bullet.GetComponent<eng::Rigidbody>())
    v.Error("bullet template '" + bullet.name + "' has no Rigidbody to push");
  if (!bullet.GetComponent<Bulet>()) v.Error("bullet template '" + bullet.name + "' has no Bulet component");
}
