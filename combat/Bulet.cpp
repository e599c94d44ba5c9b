/*
 * Ends a bullet by one of two routes. Start arms a timer that runs WaitToDestroy when the lifetime
 * is over, while a touch on an enemy goes through OnTriggerEnter to BuleteImpact. Both routes show
 * Effects where the bullet is and destroy the bullet, but the timer route alone keeps hold of the
 * effect and removes it too.
 */
#include "combat/Bulet.h"

#include "platform/data/Validation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

static eng::Registration<Bulet> registration("Bulet");

void Bulet::Reflect(eng::TypeBuilder<Bulet>& t) {
  t.Field("damage", &Bulet::damage)
      .Field("TimeToDestroy", &Bulet::TimeToDestroy)
      .Range(0, 30)
      .Field("Effects", &Bulet::Effects)
      .Field("buleteTypes", &Bulet::buleteTypes)
      .Op("BuleteImpact", &Bulet::BuleteImpact);
}

void Bulet::Start() {
  StartTimer(TimeToDestroy, [](eng::Component& self) { return static_cast<Bulet&>(self).WaitToDestroy(); });
}

float Bulet::WaitToDestroy() {
  // Runs in two steps, told apart by _timeUp. With a TimeToDestroy of 3, the first call at 3 s
  // spawns the effect and asks for another call 0.2 s later, which removes effect and bullet.
  // Without Effects the first call goes straight on to destroying the bullet.
  if (!_timeUp) {
    _timeUp = true;
    if (Effects) {
      _effect = eng::Instantiate(*Effects, transform().position(), eng::QuatIdentity()).ref();
      return 0.2f;
    }
  } else if (_effect) {
    eng::Destroy(*_effect);
  }
  eng::Destroy(gameObject());
  return -1.0f;
}

void Bulet::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  // The listed types share one impact; a value outside them would leave the bullet flying on.
  switch (buleteTypes) {
    case BuleteType::bomb:
    case BuleteType::ak:
    case BuleteType::rocket:
      BuleteImpact();
      break;
  }
}

void Bulet::BuleteImpact() {
  if (gameObject().isDestroyPending()) return;  // a bullet ends once, even when it touches two enemies at once
  if (Effects) eng::Instantiate(*Effects, transform().position(), eng::QuatIdentity());
  // The bullet goes at the end of this frame; its colliders go quiet now so that no later step of this
  // frame starts another contact with it.
  for (eng::Collider* c : gameObject().GetComponentsInChildren<eng::Collider>()) c->SetEnabled(false);
  eng::Destroy(gameObject());
}

void Bulet::OnValidate(eng::Validation& v) {
  if (!GetComponent<eng::Rigidbody>()) v.Error("a bullet needs a Rigidbody for its gun to push");
  if (gameObject().GetComponentsInChildren<eng::Collider>(true).empty()) v.Error("a bullet needs a trigger collider");
  if (!gameObject().CompareTag("Bullet"))
    v.Warning("a bullet should carry the tag \"Bullet\"; enemies will not see it");
  if (TimeToDestroy <= 0.0f) v.Warning("'TimeToDestroy' is not positive: the bullet ends on its first frame");
}
