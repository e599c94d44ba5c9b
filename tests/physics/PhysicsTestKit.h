#pragma once
// Small builders shared by the physics tests: an object with one collider, described by a plain record.
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

namespace physics_test {

struct ShapeSpec {
  eng::ShapeKind kind = eng::ShapeKind::Sphere;
  eng::Vec3 position{0.0f};
  eng::Vec3 euler{0.0f};  // degrees
  eng::Vec3 scale{1.0f};
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule
  eng::CapsuleDirection direction = eng::CapsuleDirection::Y;
  eng::Vec3 size{1.0f};  // box
  eng::Vec3 center{0.0f};
};

inline ShapeSpec Sphere(eng::Vec3 at, float r) {
  ShapeSpec s;
  s.kind = eng::ShapeKind::Sphere;
  s.position = at;
  s.radius = r;
  return s;
}
inline ShapeSpec Capsule(eng::Vec3 at, float r, float h, eng::CapsuleDirection d = eng::CapsuleDirection::Y) {
  ShapeSpec s;
  s.kind = eng::ShapeKind::Capsule;
  s.position = at;
  s.radius = r;
  s.height = h;
  s.direction = d;
  return s;
}
inline ShapeSpec Box(eng::Vec3 at, eng::Vec3 size) {
  ShapeSpec s;
  s.kind = eng::ShapeKind::Box;
  s.position = at;
  s.size = size;
  return s;
}
inline ShapeSpec Rotated(ShapeSpec s, eng::Vec3 euler) {
  s.euler = euler;
  return s;
}
inline ShapeSpec Scaled(ShapeSpec s, eng::Vec3 scale) {
  s.scale = scale;
  return s;
}
inline ShapeSpec Centered(ShapeSpec s, eng::Vec3 center) {
  s.center = center;
  return s;
}

// Adds the collider described by `spec` to `object` (pose included).
inline eng::Collider& AddShape(eng::SceneObject& object, const ShapeSpec& spec, bool trigger) {
  object.transform().SetLocalPosition(spec.position);
  object.transform().SetLocalRotation(eng::Euler(spec.euler));
  object.transform().SetLocalScale(spec.scale);
  eng::Collider* c = nullptr;
  switch (spec.kind) {
    case eng::ShapeKind::Sphere: {
      auto& s = object.AddComponent<eng::SphereCollider>();
      s.radius = spec.radius;
      c = &s;
      break;
    }
    case eng::ShapeKind::Capsule: {
      auto& s = object.AddComponent<eng::CapsuleCollider>();
      s.radius = spec.radius;
      s.height = spec.height;
      s.direction = spec.direction;
      c = &s;
      break;
    }
    case eng::ShapeKind::Box: {
      auto& s = object.AddComponent<eng::BoxCollider>();
      s.size = spec.size;
      c = &s;
      break;
    }
  }
  c->center = spec.center;
  c->isTrigger = trigger;
  return *c;
}

inline eng::Collider& MakeShapeObject(eng::Runtime& rt, const std::string& name, const ShapeSpec& spec,
                                      bool trigger, eng::Transform* parent = nullptr) {
  eng::SceneObject& o = rt.CreateObject(name, parent);
  return AddShape(o, spec, trigger);
}

}  // namespace physics_test
