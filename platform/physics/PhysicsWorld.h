#pragma once
// Colliders and bodies of the running scenes. The frame calls Step once per fixed step.
namespace eng {

class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;
  // Integrate bodies, find the contacts that began, deliver OnTriggerEnter to both sides.
  virtual void Step(float fixedDeltaTime) = 0;
  // Forget everything (runtime shutdown).
  virtual void Clear() = 0;
};

}  // namespace eng

#include <memory>
namespace eng {
// The game's physics world (Runtime owns one).
std::unique_ptr<PhysicsWorld> CreatePhysicsWorld();
}  // namespace eng
