#pragma once
// A bullet: pushed once by its gun, it ends on the first enemy it touches (leaving its impact effect) or when
// its lifetime is over. The damage is applied by the enemy's side of the contact.
#include "combat/GunsType.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

class Bulet : public eng::Component {
 public:
  using BuleteType = BuletBuleteType;

  float damage = 0.0f;
  float TimeToDestroy = 0.0f;
  eng::Ref<eng::SceneObject> Effects;  // impact effect template
  BuleteType buleteTypes = BuleteType::bomb;

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnValidate(eng::Validation& v) override;
  void BuleteImpact();

  static void Reflect(eng::TypeBuilder<Bulet>& t);

 private:
  eng::Routine WaitToDestroy(float time);
};
