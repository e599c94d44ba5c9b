#pragma once
// A capsule along one of the object's local axes. `height` is the full length, caps included; a height
// below twice the radius makes a sphere. The height grows with the scale along the axis, the radius with
// the larger of the two other scale factors.
#include "platform/physics/Collider.h"

namespace eng {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"x", 0}, {"y", 1}, {"z", 2}}; }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  CapsuleDirection direction = CapsuleDirection::Y;

  WorldShape MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace eng
