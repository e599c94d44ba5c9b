/*
 * Builds a world capsule as a segment plus a radius; negative measures and an unknown axis are
 * replaced here as well as reported by OnValidate.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/data/Validation.h"

namespace eng {

static Registration<CapsuleCollider> registration("CapsuleCollider");

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

WorldShape CapsuleCollider::MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const {
  // An out-of-range direction (set from code) falls back to the default axis rather than reading past it.
  int axis = static_cast<int>(direction);
  if (axis < 0 || axis > 2) axis = 1;
  const Vec3 s = glm::abs(scale);
  const float along = s[axis];
  // The modulo picks the two other axes: for z (2) they are 0 and 1.
  const float across = glm::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = glm::max(radius, 0.0f) * across;
  // Each cap takes one radius off the half length: height 2 with radius 0.5 leaves 0.5, while
  // height 0.5 would give -0.25 and is held at 0.
  const float halfSegment = glm::max(glm::max(height, 0.0f) * along * 0.5f - r, 0.0f);
  Vec3 local(0.0f);
  local[axis] = 1.0f;
  const Vec3 dir = rotation * local;
  // Uses the signed scale, so mirroring the object also mirrors its offset.
  const Vec3 c = position + rotation * (center * scale);
  return WorldShape::Capsule(c - dir * halfSegment, c + dir * halfSegment, r);
}

void CapsuleCollider::OnValidate(Validation& v) {
  Collider::OnValidate(v);
  // NaN would pass the < test, hence isfinite.
  if (!std::isfinite(radius) || radius < 0.0f) v.Error("CapsuleCollider radius must be a number >= 0");
  if (!std::isfinite(height) || height < 0.0f) v.Error("CapsuleCollider height must be a number >= 0");
  const int axis = static_cast<int>(direction);
  if (axis < 0 || axis > 2) v.Error("CapsuleCollider direction must be x, y or z (0, 1 or 2)");
  if (!IsFinite(center)) v.Error("CapsuleCollider center must be finite");
}

}  // namespace eng
