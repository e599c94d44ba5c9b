#include "presentation/RandomLight.h"

#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/data/Validation.h"

static eng::Registration<RandomLight> registration("RandomLight");

void RandomLight::Start() {
  // Tied to this component's life: a destroyed light changer is skipped by later resets.
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { ChangeLighting(); });
  ChangeLighting();
}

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
