#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ContactWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace eng {

std::unique_ptr<PhysicsWorld> CreatePhysicsWorld() {
  // The collider and body types register themselves from their own files, which nothing else in the engine
  // names; naming the types here keeps those files in a static link, so scenes can always use them.
  (void)ComponentTypeOf<SphereCollider>();
  (void)ComponentTypeOf<CapsuleCollider>();
  (void)ComponentTypeOf<BoxCollider>();
  (void)ComponentTypeOf<Rigidbody>();
  return std::make_unique<ContactWorld>();
}

}  // namespace eng
