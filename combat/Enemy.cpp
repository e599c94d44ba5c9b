/*
 * Takes the damage of touching bullets off an enemy's health and starts its delayed removal. It
 * just reads the bullet, whose own end is handled by Bulet.
 */
#include "combat/Enemy.h"

#include "combat/Bulet.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Runtime.h"

static eng::Registration<Enemy> registration("Enemy");

void Enemy::Reflect(eng::TypeBuilder<Enemy>& t) { t.Field("_damageToDie", &Enemy::_damageToDie).Range(0, 1000000); }

void Enemy::OnTriggerEnter(eng::Collider& col) {
  if (!col.gameObject().CompareTag("Bullet")) return;
  // A bullet object without Bulet is a template error; it deals no damage.
  const Bulet* bullet = col.gameObject().GetComponent<Bulet>();
  if (!bullet) return;
  _damageToDie -= bullet->damage;
  // Exactly 0 is still alive: with 10 health, two bullets of 5 leave it standing.
  if (_damageToDie < 0.0f) StartRoutine(WaittoplayAnimation());
}

eng::Routine Enemy::WaittoplayAnimation() {
  co_await eng::WaitSeconds(2.0f);
  eng::Destroy(gameObject());
}
