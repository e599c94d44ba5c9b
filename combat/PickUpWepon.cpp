#include "combat/PickUpWepon.h"

static eng::Registration<PickUpWepon> registration("PickUpWepon");

void PickUpWepon::Reflect(eng::TypeBuilder<PickUpWepon>& t) { t.Field("guntype", &PickUpWepon::guntype); }
