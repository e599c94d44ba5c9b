/*
 * Registers the camera, light and mesh components and their fields under the names they are looked
 * up by, and picks the live camera. Cameras enter a shared list when enabled and leave it when
 * disabled or destroyed; Live() searches only that list.
 */
#include "platform/scene/SceneComponents.h"

#include <algorithm>

#include "platform/scene/Runtime.h"

namespace eng {

template <>
struct EnumNames<LightKind> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"directional", 0}, {"point", 1}}; }
};
template <>
struct EnumNames<MeshShape> {
  // The numbers are the enumerators' positions in MeshShape, so reordering the enum means changing
  // this table too.
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"box", 0}, {"capsule", 1}, {"sphere", 2}, {"cylinder", 3}, {"plane", 4}, {"ramp", 5}};
  }
};

static Registration<VirtualCamera> cameraRegistration("VirtualCamera");
static Registration<Light> lightRegistration("Light");
static Registration<MeshRenderer> meshRegistration("MeshRenderer");

namespace {
uint64_t gEnableCounter = 0;
}

std::vector<VirtualCamera*>& VirtualCamera::Enabled() {
  static std::vector<VirtualCamera*> cameras;
  return cameras;
}

void VirtualCamera::Forget() {
  auto& cameras = Enabled();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

void VirtualCamera::OnEnable() {
  _enabledOrder = ++gEnableCounter;
  // Removing first keeps each camera in the list at most once, even if it is enabled twice in a
  // row.
  Forget();
  Enabled().push_back(this);
}

void VirtualCamera::OnDisable() { Forget(); }

// The list holds raw pointers, so a camera must be out of it before its memory goes.
VirtualCamera::~VirtualCamera() { Forget(); }

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : Enabled()) {
    if (!c->isActiveAndEnabled()) continue;
    // With priorities 10, 20, 20 enabled as 3rd, 1st and 2nd, the last one wins: priority first,
    // then the higher enable order.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->_enabledOrder > best->_enabledOrder))
      best = c;
  }
  return best;
}

Vec3 VirtualCamera::FollowPoint() const {
  const Transform& t = *follow;
  const Transform* parent = t.parent();
  // Needs `follow` to be set. Without a parent there is no sideways axis to scale, so the full
  // position is used. Otherwise a local x of 4 with sideFollow 0.25 becomes 1, y and z stay, and
  // the parent turns the result back into world space.
  if (!parent || sideFollow == 1.0f) return t.position();
  Vec3 local = t.localPosition();
  local.x *= sideFollow;
  return parent->TransformPoint(local);
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("follow", &VirtualCamera::follow)
      .Field("offset", &VirtualCamera::offset)
      .Field("lookOffset", &VirtualCamera::lookOffset)
      .Field("followRotation", &VirtualCamera::followRotation)
      .Field("sideFollow", &VirtualCamera::sideFollow)
      .Field("damping", &VirtualCamera::damping);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("kind", &Light::kind)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("center", &MeshRenderer::center)
      .Field("size", &MeshRenderer::size);
}

}  // namespace eng
