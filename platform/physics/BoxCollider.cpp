/*
 * Turns the local size and center into an oriented world box, and reports values that are negative
 * or not finite.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/data/Validation.h"

namespace eng {

static Registration<BoxCollider> registration("BoxCollider");

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Base<Collider>().Field("size", &BoxCollider::size); }

WorldShape BoxCollider::MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const {
  // Clamping comes before scaling so a negative size collapses to zero, while abs accepts a
  // mirroring scale: size 2 at scale -3 gives half 3.
  const Vec3 half = glm::abs(glm::max(size, Vec3(0.0f)) * scale) * 0.5f;
  return WorldShape::Box(position + rotation * (center * scale), rotation, half);
}

void BoxCollider::OnValidate(Validation& v) {
  Collider::OnValidate(v);
  if (!IsFinite(size) || size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
    v.Error("BoxCollider size must be finite and >= 0 on every axis");
  if (!IsFinite(center)) v.Error("BoxCollider center must be finite");
}

}  // namespace eng
