#include "combat/ObstaclDestroy.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Runtime.h"

static eng::Registration<ObstaclDestroy> registration("ObstaclDestroy");

void ObstaclDestroy::Reflect(eng::TypeBuilder<ObstaclDestroy>& t) {
  t.Field("_healt", &ObstaclDestroy::_healt).Field("_effect", &ObstaclDestroy::_effect);
}

void ObstaclDestroy::OnTriggerEnter(eng::Collider& col) {
  const eng::SceneObject& other = col.gameObject();
  if (!other.CompareTag("Player") && !other.CompareTag("Enemy")) return;
  if (gameObject().isDestroyPending()) return;  // already broken this frame
  _healt -= 1.0f;
  if (_healt <= 0.0f) {
    if (_effect) eng::Instantiate(*_effect, transform().position(), eng::QuatIdentity());
    // Broken now: no later step of this frame may count it as standing.
    for (eng::Collider* c : gameObject().GetComponentsInChildren<eng::Collider>()) c->SetEnabled(false);
    eng::Destroy(gameObject());
  }
}
