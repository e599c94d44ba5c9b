#pragma once
// A box with the object's orientation; `size` is the full extent along each local axis before scale.
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};

  WorldShape MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace eng
