#pragma once
// Small engine components that scenes carry: virtual cameras (the active one is the live camera with the
// highest priority; switching is done by activating their objects), lights, and mesh renderers that the
// renderer draws.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace eng {

class VirtualCamera : public Component {
 public:
  int priority = 10;
  float fieldOfView = 60.0f;
  // Follow camera: when set, the camera keeps `offset` (in the target's frame when `followRotation`)
  // from the target and looks at it, smoothing its motion with `damping` seconds.
  Ref<Transform> follow;
  Vec3 offset{0.0f, 8.0f, -10.0f};
  Vec3 lookOffset{0.0f, 0.0f, 4.0f};  // the point looked at, from the target (in its frame when followRotation)
  bool followRotation = true;
  // How much of the target's sideways move within its parent the camera follows: 1 all of it, 0 none (the
  // camera keeps to the parent's line, so a steered crowd visibly moves across the road).
  float sideFollow = 1.0f;
  float damping = 0.3f;
  // The point the camera follows: the target, with only `sideFollow` of its local x.
  Vec3 FollowPoint() const;
  // The live camera with the highest priority, most recently enabled first among equals.
  static VirtualCamera* Live();
  void OnEnable() override;
  void OnDisable() override;
  ~VirtualCamera() override;
  uint64_t enabledOrder() const { return _enabledOrder; }
  static void Reflect(TypeBuilder<VirtualCamera>& t);

 private:
  // Enabled cameras, kept as they are enabled and disabled: the live camera is asked for several times a
  // frame, and a search through every object of the scene for it was a large part of a headless frame.
  static std::vector<VirtualCamera*>& Enabled();
  void Forget();

  uint64_t _enabledOrder = 0;
};

enum class LightKind { Directional, Point };

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  Color color;
  float intensity = 1.0f;
  float range = 10.0f;
  static void Reflect(TypeBuilder<Light>& t);
};

enum class MeshShape { Box, Capsule, Sphere, Cylinder, Plane, Ramp };

class MeshRenderer : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  Color color;
  Vec3 center{0.0f};
  Vec3 size{1.0f};  // the shape's extent in its own units before the object's scale
  static void Reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace eng
