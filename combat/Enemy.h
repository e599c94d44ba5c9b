#pragma once
// An enemy's health, worn down by bullets; the object goes 2 seconds after its health drops below 0.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

class Enemy : public eng::Component {
 public:
  void OnTriggerEnter(eng::Collider& col) override;
  eng::Routine WaittoplayAnimation();

  float damageToDie() const { return _damageToDie; }
  void SetDamageToDie(float d) { _damageToDie = d; }

  static void Reflect(eng::TypeBuilder<Enemy>& t);

 private:
  float _damageToDie = 0.0f;
};
