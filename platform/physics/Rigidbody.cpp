/*
 * Checks a body's values and ties it to the physics world, whose step does the actual moving.
 * Enabling adds the body to the current Runtime's world and disabling takes it out; without a
 * current Runtime both do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/data/Validation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"

namespace eng {

static Registration<Rigidbody> registration("Rigidbody");

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("velocity", &Rigidbody::velocity)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("drag", &Rigidbody::drag);
}

void Rigidbody::AddImpulse(const Vec3& impulse) {
  // A massless body would get an infinite velocity; refuse rather than poison its pose.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error("Rigidbody on '" + gameObject().name + "': AddImpulse needs a mass > 0 (mass is " +
               std::to_string(mass) + "); impulse ignored");
    return;
  }
  if (!IsFinite(impulse)) {
    Log::Error("Rigidbody on '" + gameObject().name + "': AddImpulse with a non-finite impulse ignored");
    return;
  }
  // Adds to the velocity already there: with mass 2, an impulse of (0, 10, 0) raises y by 5.
  velocity += impulse / mass;
}

void Rigidbody::OnEnable() {
  if (Runtime* rt = Runtime::Current()) rt->physics().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (Runtime* rt = Runtime::Current()) rt->physics().RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  // A slot of 0 or more means the world still lists this body, so it must leave before it is
  // destroyed.
  if (_slot >= 0)
    if (Runtime* rt = Runtime::Current()) rt->physics().RemoveBody(*this);
}

void Rigidbody::OnValidate(Validation& v) {
  // NaN fails every comparison, so mass <= 0 alone would let it through.
  if (!std::isfinite(mass) || mass <= 0.0f) v.Error("Rigidbody mass must be a number > 0");
  if (!std::isfinite(drag) || drag < 0.0f) v.Error("Rigidbody drag must be a number >= 0");
  if (!IsFinite(velocity)) v.Error("Rigidbody velocity must be finite");
}

}  // namespace eng
