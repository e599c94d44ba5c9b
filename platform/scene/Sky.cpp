/*
 * Registers the component as "Sky", describes its fields for reflection with ranges on the fog
 * values, and checks the fog distances.
 */
#include "platform/scene/Sky.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"

namespace eng {

static Registration<Sky> registration("Sky");

void Sky::Reflect(TypeBuilder<Sky>& t) {
  t.Field("topColor", &Sky::topColor)
      .Field("horizonColor", &Sky::horizonColor)
      .Field("fogStart", &Sky::fogStart)
      .Range(0, 10000)
      .Field("fogEnd", &Sky::fogEnd)
      .Range(0, 10000)
      .Field("fogMax", &Sky::fogMax)
      .Range(0, 1);
}

void Sky::OnValidate(Validation& v) {
  // Equal distances warn too: 40 and 40 leave no stretch for the fog to grow over.
  if (fogEnd <= fogStart) v.Warning("fogEnd is not beyond fogStart; the fog starts at full strength");
}

}  // namespace eng
