/*
 * Turns a sphere collider's local centre and radius into a world-space sphere and reports values
 * that cannot make one.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/data/Validation.h"

namespace eng {

static Registration<SphereCollider> registration("SphereCollider");

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field("radius", &SphereCollider::radius);
}

WorldShape SphereCollider::MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const {
  const Vec3 s = glm::abs(scale);
  // Mirroring must not shrink the sphere: scale (1, -3, 2) turns radius 0.5 into 1.5, while the
  // centre offset keeps its sign.
  const float grow = glm::max(s.x, glm::max(s.y, s.z));
  return WorldShape::Sphere(position + rotation * (center * scale), glm::max(radius, 0.0f) * grow);
}

void SphereCollider::OnValidate(Validation& v) {
  Collider::OnValidate(v);
  if (!std::isfinite(radius) || radius < 0.0f) v.Error("SphereCollider radius must be a number >= 0");
  if (!IsFinite(center)) v.Error("SphereCollider center must be finite");
}

}  // namespace eng
