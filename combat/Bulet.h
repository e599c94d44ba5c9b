#pragma once
// A bullet: pushed once by its gun, it ends on the first enemy it touches (leaving its impact effect) or when
// its lifetime is over. The damage is applied by the enemy's side of the contact.
#include "combat/GunsType.h"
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
  // The lifetime is a timer, not a routine: a crowd keeps tens of thousands of bullets waiting. When it is
  // over the impact effect shows for a moment, then bullet and effect go.
  float WaitToDestroy();
  bool _timeUp = false;
  eng::Ref<eng::SceneObject> _effect;
};
