#include "platform/physics/PhysicsWorld.h"

namespace eng {
namespace {
// Placeholder until the collision module lands: no colliders, no contacts.
class EmptyWorld : public PhysicsWorld {
 public:
  void Step(float) override {}
  void Clear() override {}
};
}  // namespace

std::unique_ptr<PhysicsWorld> CreatePhysicsWorld() { return std::make_unique<EmptyWorld>(); }
}  // namespace eng
