#pragma once
// A sphere. Its radius grows with the largest of the object's three scale factors.
#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  WorldShape MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace eng
