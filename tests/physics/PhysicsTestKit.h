/*
 * Turns a plain record of a shape into a live scene object with a collider, so that a test case
 * can be one line of data. The shape builders fill in a ShapeDesc and the modifiers return an
 * altered copy. MakeShapeObject then creates an object in the runtime and hands it to AddShape,
 * which writes the pose first and the collider's own fields after it.
 */
#pragma once
// Small builders shared by the physics tests: an object with one collider, described by a plain record.
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

namespace physics_test {

// AddShape ignores the fields a kind has no use for, so a sphere may carry any height or size.
struct ShapeDesc {
  eng::ShapeKind kind = eng::ShapeKind::Sphere;
  eng::Vec3 position{0.0f};
  eng::Vec3 euler{0.0f};  // degrees
  eng::Vec3 scale{1.0f};
  float radius = 0.5f;  // sphere, capsule
  // Measured tip to tip, caps included: height 3 with radius 0.5 ends 1.5 from the centre.
  float height = 2.0f;  // capsule
  eng::CapsuleDirection direction = eng::CapsuleDirection::Y;
  eng::Vec3 size{1.0f};  // box
  eng::Vec3 center{0.0f};
};

inline ShapeDesc Sphere(eng::Vec3 at, float r) {
  ShapeDesc s;
  s.kind = eng::ShapeKind::Sphere;
  s.position = at;
  s.radius = r;
  return s;
}
inline ShapeDesc Capsule(eng::Vec3 at, float r, float h, eng::CapsuleDirection d = eng::CapsuleDirection::Y) {
  ShapeDesc s;
  s.kind = eng::ShapeKind::Capsule;
  s.position = at;
  s.radius = r;
  s.height = h;
  s.direction = d;
  return s;
}
inline ShapeDesc Box(eng::Vec3 at, eng::Vec3 size) {
  ShapeDesc s;
  s.kind = eng::ShapeKind::Box;
  s.position = at;
  s.size = size;
  return s;
}
// Takes the record by value, so modifiers nest in any order and leave the caller's record alone.
inline ShapeDesc Rotated(ShapeDesc s, eng::Vec3 euler) {
  s.euler = euler;
  return s;
}
inline ShapeDesc Scaled(ShapeDesc s, eng::Vec3 scale) {
  s.scale = scale;
  return s;
}
inline ShapeDesc Centered(ShapeDesc s, eng::Vec3 center) {
  s.center = center;
  return s;
}

// Adds the collider described by `desc` to `object` (pose included).
inline eng::Collider& AddShape(eng::SceneObject& object, const ShapeDesc& desc, bool trigger) {
  // The pose is local: under a parent it combines with the parent's position, rotation and scale.
  object.transform().SetLocalPosition(desc.position);
  object.transform().SetLocalRotation(eng::Euler(desc.euler));
  object.transform().SetLocalScale(desc.scale);
  eng::Collider* c = nullptr;
  switch (desc.kind) {
    case eng::ShapeKind::Sphere: {
      auto& s = object.AddComponent<eng::SphereCollider>();
      s.radius = desc.radius;
      c = &s;
      break;
    }
    case eng::ShapeKind::Capsule: {
      auto& s = object.AddComponent<eng::CapsuleCollider>();
      s.radius = desc.radius;
      s.height = desc.height;
      s.direction = desc.direction;
      c = &s;
      break;
    }
    case eng::ShapeKind::Box: {
      auto& s = object.AddComponent<eng::BoxCollider>();
      s.size = desc.size;
      c = &s;
      break;
    }
  }
  // Each case above must set c, because the fields common to all kinds are written through it.
  c->center = desc.center;
  c->isTrigger = trigger;
  return *c;
}

inline eng::Collider& MakeShapeObject(eng::Runtime& rt, const std::string& name, const ShapeDesc& desc,
                                      bool trigger, eng::Transform* parent = nullptr) {
  eng::SceneObject& o = rt.CreateObject(name, parent);
  return AddShape(o, desc, trigger);
}

}  // namespace physics_test
