/*
 * Detects shots by polling: each frame it compares every gun's `miniTimer` with the value seen
 * last frame, and a drop means a shot.
 */
#include "combat/GunRecoil.h"

#include "combat/Weapon.h"
#include "platform/anim/CharacterModel.h"
#include "platform/scene/SceneObject.h"

static eng::Registration<GunRecoil> registration("GunRecoil");

void GunRecoil::Start() {
  _model = eng::Ref<eng::CharacterModel>(GetComponentInChildren<eng::CharacterModel>(true));
  _guns.clear();
  _sinceShot.clear();
  for (Weapon* w : gameObject().GetComponentsInChildren<Weapon>(true)) {
    _guns.emplace_back(w);
    _sinceShot.push_back(w->miniTimer);
  }
}

void GunRecoil::LateUpdate() {
  bool fired = false;
  for (size_t i = 0; i < _guns.size(); ++i) {
    if (!_guns[i]) continue;
    const Weapon& gun = *_guns[i];
    // A gun seen at 0.56 and now at 0.02 has fired; a hidden gun never counts, but its time is
    // still stored, so showing it later causes no false kick.
    fired = fired || (gun.gameObject().activeInHierarchy() && gun.miniTimer < _sinceShot[i]);
    _sinceShot[i] = gun.miniTimer;
  }
  if (fired && _model) _model->Recoil();
}
