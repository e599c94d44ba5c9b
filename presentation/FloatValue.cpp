/*
 * Registers FloatValue and offers Set to event lists as SetValue.
 */
#include "presentation/FloatValue.h"

static eng::Registration<FloatValue> registration("FloatValue");

void FloatValue::Reflect(eng::TypeBuilder<FloatValue>& t) { t.Op("SetValue", &FloatValue::Set); }
