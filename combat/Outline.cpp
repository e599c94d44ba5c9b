/*
 * Lets data set the highlight's color and width by name.
 */
#include "combat/Outline.h"

static eng::Registration<Outline> registration("Outline");

void Outline::Reflect(eng::TypeBuilder<Outline>& t) { t.Field("color", &Outline::color).Field("width", &Outline::width); }
