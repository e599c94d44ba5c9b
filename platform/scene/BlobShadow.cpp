/*
 * Registers the shadow component under its name and exposes its two fields with ranges for data.
 */
#include "platform/scene/BlobShadow.h"

#include "platform/data/ComponentRegistry.h"

namespace eng {

static Registration<BlobShadow> registration("BlobShadow");

void BlobShadow::Reflect(TypeBuilder<BlobShadow>& t) {
  t.Field("radius", &BlobShadow::radius).Range(0, 100).Field("opacity", &BlobShadow::opacity).Range(0, 1);
}

}  // namespace eng
