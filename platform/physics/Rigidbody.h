#pragma once
// A body: moves its object by its velocity each fixed step (gravity and drag included unless kinematic),
// and makes the colliders it carries (on its object and its children) be tested along their path over the
// step, so a fast body cannot pass through a thin collider between two steps. Kinematic bodies are moved
// by game code; their colliders are swept from their pose at the last step as well. Bodies never push each
// other or anything else: there is no collision response.
#include <cstdint>

#include "platform/scene/Component.h"

namespace eng {

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  Vec3 velocity{0.0f};
  bool useGravity = true;
  bool isKinematic = false;
  // Linear drag: velocity shrinks by 1 / (1 + drag * dt) each step.
  float drag = 0.0f;

  // One-off change of velocity: velocity += impulse / mass.
  void AddImpulse(const Vec3& impulse);
  // Enabled on an active object, so the world moves it.
  bool isInWorld() const { return _slot >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<Rigidbody>& t);

 private:
  friend class ContactWorld;
  int32_t _slot = -1;  // index in the world while taking part
};

}  // namespace eng
