#pragma once
// Base of the collider components. A collider takes part in contacts while it is enabled on an active
// object; its shape follows the object's world pose and lossy scale (scale stretches the shape's own
// measures the way each shape describes). Changes to the fields take effect at the next fixed step.
#include <cstdint>

#include "platform/physics/WorldShape.h"
#include "platform/scene/Component.h"

namespace eng {

class Rigidbody;

class Collider : public Component {
 public:
  Vec3 center{0.0f};  // in the object's local frame
  // A trigger reports contacts with every collider; two solid colliders never report each other.
  bool isTrigger = false;
  void SetIsTrigger(bool trigger) { isTrigger = trigger; }

  // Contact filtering. `category` is the one category this collider belongs to (a single bit); `mask` holds
  // the categories whose contacts the components on this object want to receive. Two colliders are paired
  // when either one's mask holds the other's category, so a pair exists whenever at least one side listens
  // for it. The defaults (category 1, every bit in the mask) pair with everything, as with no filtering.
  static constexpr int32_t kDefaultCategory = 1;
  static constexpr int32_t kEveryCategory = -1;
  int32_t category = kDefaultCategory;
  int32_t mask = kEveryCategory;
  bool Meets(const Collider& other) const { return (category & other.mask) != 0 || (other.category & mask) != 0; }

  // The shape at the given world pose of the object (position, rotation, lossy scale).
  virtual WorldShape MakeWorldShape(const Vec3& position, const Quat& rotation, const Vec3& scale) const = 0;
  // The shape at the object's current pose.
  WorldShape ComputeWorldShape() const;
  // The body that moves this collider: a Rigidbody on its object or the nearest ancestor, while the body
  // is enabled on an active object; null otherwise.
  Rigidbody* attachedRigidbody() const;
  // Enabled on an active object, so it takes part in contacts.
  bool isInWorld() const { return _slot >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Checks the filtering fields; the shapes add their own checks.
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<Collider>& t);

 private:
  friend class ContactWorld;
  int32_t _slot = -1;  // index in the world while taking part
};

}  // namespace eng
