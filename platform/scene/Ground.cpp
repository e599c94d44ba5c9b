/*
 * Registers the ground component by name and describes its colour and range-limited height as
 * fields.
 */
#include "platform/scene/Ground.h"

#include "platform/data/ComponentRegistry.h"

namespace eng {

static Registration<Ground> registration("Ground");

void Ground::Reflect(TypeBuilder<Ground>& t) {
  t.Field("color", &Ground::color).Field("height", &Ground::height).Range(-100000, 100000);
}

}  // namespace eng
