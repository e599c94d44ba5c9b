#include "platform/physics/Collider.h"

#include <bit>

#include "platform/data/Validation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldPose.h"
#include "platform/scene/Runtime.h"

namespace eng {

// Abstract: registered so that the derived types inherit its designer fields.
static Registration<Collider> registration("Collider");

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("category", &Collider::category)
      .Field("mask", &Collider::mask);
}

void Collider::OnValidate(Validation& v) {
  // One category per collider: with two, a mask could not say which of them it answers to.
  if (std::popcount(static_cast<uint32_t>(category)) != 1)
    v.Error(type().name() + " category must be a single bit (1, 2, 4, ... up to 2^31), got " +
            std::to_string(category));
}

WorldShape Collider::ComputeWorldShape() const {
  const WorldPose pose = WorldPoseOf(transform());
  return MakeWorldShape(pose.position, pose.rotation, pose.scale);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->isInWorld()) return body;
  return nullptr;
}

void Collider::OnEnable() {
  if (Runtime* rt = Runtime::Current()) rt->physics().AddCollider(*this);
}

void Collider::OnDisable() {
  if (Runtime* rt = Runtime::Current()) rt->physics().RemoveCollider(*this);
}

// A destroyed collider has always been disabled first; this only guards against a world that missed it.
void Collider::OnDestroy() {
  if (_slot >= 0)
    if (Runtime* rt = Runtime::Current()) rt->physics().RemoveCollider(*this);
}

}  // namespace eng
