#pragma once
// Colliders and bodies of the running scenes. The frame calls Step once per fixed step.
//
// Only trigger contacts exist: a contact begins when two enabled colliders on active objects start to touch
// and at least one of them is a trigger. Solid against solid is never reported and never pushed apart; the
// game moves everything itself and only listens for triggers.
#include <cstddef>
#include <memory>

#include "platform/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;
  // Integrate bodies, find the contacts that began, deliver OnTriggerEnter to both sides.
  virtual void Step(float fixedDeltaTime) = 0;
  // Forget everything (runtime shutdown).
  virtual void Clear() = 0;

  // Colliders and bodies take part while they are enabled on an active object; their OnEnable and OnDisable
  // call these, so game code never needs to.
  virtual void AddCollider(Collider& collider) = 0;
  virtual void RemoveCollider(Collider& collider) = 0;
  virtual void AddBody(Rigidbody& body) = 0;
  virtual void RemoveBody(Rigidbody& body) = 0;

  // The contacts going on: pairs that touched at the last step and are still in the world.
  virtual size_t contactCount() const = 0;
  virtual bool AreTouching(const Collider& a, const Collider& b) const = 0;

  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // Pair colliders by their categories and masks. Off, every pair is built, as if every collider listened
  // to everything; what the game does must be the same either way (tests compare the two).
  bool filterContacts = true;
};

// The game's physics world (Runtime owns one).
std::unique_ptr<PhysicsWorld> CreatePhysicsWorld();

}  // namespace eng
