#include "presentation/RandomLight.h"

#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/data/Validation.h"

static eng::Registration<RandomLight> registration("RandomLight");

// Subscribed on creation, as the other reset handlers are, so a reset changes the light in the same turn as
// the scene's first frames do: the road a code stands for then draws the same numbers at a reset as at load.
// Tied to this component's life: a destroyed light changer is skipped by later resets.
void RandomLight::Awake() {
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { ChangeLighting(); });
}

void RandomLight::Start() { ChangeLighting(); }

void RandomLight::ChangeLighting() {
  if (!_light) return;
  _light->intensity = eng::Random::Range(1.0f, 1.6f);
}

void RandomLight::OnValidate(eng::Validation& v) {
  if (!_light) v.Warning("_light is not set; the light intensity will not change");
}

void RandomLight::Reflect(eng::TypeBuilder<RandomLight>& t) {
  t.Field("_light", &RandomLight::_light).Op("ChangeLighting", &RandomLight::ChangeLighting);
}
