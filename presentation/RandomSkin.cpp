/*
 * At start, turns on one randomly drawn skin and leaves the rest untouched, so the others must
 * already be inactive for a single one to show.
 */
#include "presentation/RandomSkin.h"

#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"

static eng::Registration<RandomSkin> registration("RandomSkin");

void RandomSkin::Start() {
  if (skins.empty()) return;  // nothing to show
  const int index = eng::Random::Range(0, static_cast<int>(skins.size()));
  if (skins[static_cast<size_t>(index)]) skins[static_cast<size_t>(index)]->SetActive(true);
}

void RandomSkin::Reflect(eng::TypeBuilder<RandomSkin>& t) { t.Field("skins", &RandomSkin::skins); }
