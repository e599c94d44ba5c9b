/*
 * Turns the live virtual camera into a drawn pose, one step per frame, and maps world points to
 * pixels with it. Target and TargetOf work out the wanted pose, Drawn snaps or eases the static
 * pose to it, and ViewProjection and WorldToScreen turn a pose into a matrix and a pixel. Callers
 * in one frame share the drawn pose until Cut or Reset discards it.
 */
#include "platform/scene/CameraProjection.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Time.h"
#include "platform/scene/Input.h"
#include "platform/scene/SceneComponents.h"
#include "platform/scene/Transform.h"

namespace eng {

CameraPose CameraProjection::_drawn;
Vec3 CameraProjection::_shake{0.0f};
bool CameraProjection::_haveDrawn = false;
long long CameraProjection::_cutUntilFrame = -1;
long long CameraProjection::_drawnFrame = -1;
double CameraProjection::_drawnTime = 0.0;

bool CameraProjection::Target(CameraPose& pose) {
  VirtualCamera* cam = VirtualCamera::Live();
  if (!cam) return false;
  TargetOf(*cam, pose);
  return true;
}

void CameraProjection::TargetOf(const VirtualCamera& camera, CameraPose& pose) {
  const VirtualCamera* cam = &camera;
  pose.fieldOfView = cam->fieldOfView;
  if (cam->follow) {
    const Transform& t = *cam->follow;
    const Vec3 at = cam->FollowPoint();
    // The offsets turn with the followed object only when followRotation is set; otherwise they
    // stay in world axes, so a turning object does not swing the camera.
    const Vec3 offset = cam->followRotation ? Rotate(t.rotation(), cam->offset) : cam->offset;
    pose.position = at + offset;
    const Vec3 lookAt = at + (cam->followRotation ? Rotate(t.rotation(), cam->lookOffset) : cam->lookOffset);
    pose.rotation = LookRotation(lookAt - pose.position, Axis::Up);
  } else {
    pose.position = cam->transform().position();
    pose.rotation = cam->transform().rotation();
  }
}

void CameraProjection::Ease(CameraPose& drawn, const CameraPose& target, float dt, float damping) {
  // The share covered depends on elapsed time, not on the number of frames: with damping 0.3 and
  // dt 0.3, k is about 0.63, and two steps of 0.15 towards a still target end in the same place.
  // The floor keeps a damping of zero from dividing.
  const float k = 1.0f - std::exp(-dt / std::max(kMinDamping, damping));
  drawn.position = LerpUnclamped(drawn.position, target.position, k);
  drawn.rotation = SlerpUnclamped(drawn.rotation, target.rotation, k);
  drawn.fieldOfView = target.fieldOfView;
}

Mat4 CameraProjection::ViewProjection(const CameraPose& pose, float aspect, const Vec3& eyeOffset) {
  const Mat4 view = glm::inverse(glm::translate(Mat4(1.0f), pose.position + eyeOffset) * glm::mat4_cast(pose.rotation));
  const Mat4 projection = glm::perspectiveLH_NO(pose.fieldOfView * kDeg2Rad, aspect, kNearPlane, kFarPlane);
  return projection * view;
}

bool CameraProjection::WorldToScreen(const Mat4& viewProjection, const Vec3& world, float width, float height,
                                     Vec2& pixel) {
  const Vec4 clip = viewProjection * Vec4(world, 1.0f);
  // Here w is the depth in front of the eye, so this rejects points behind it, which the division
  // would mirror, and keeps w off zero. With x / w = 0.5 and a width of 540 the pixel is 405.
  if (clip.w < kNearPlane) return false;
  pixel = Vec2((clip.x / clip.w + 1.0f) * 0.5f * width, (clip.y / clip.w + 1.0f) * 0.5f * height);
  return true;
}

const CameraPose& CameraProjection::Drawn() {
  const long long frame = Time::frameCount();
  if (_haveDrawn && frame == _drawnFrame) return _drawn;
  CameraPose target;
  if (Target(target)) {
    // A clock that went back means a new run: start from where the camera wants to be.
    if (!_haveDrawn || frame <= _cutUntilFrame || frame < _drawnFrame || Time::timeAsDouble() < _drawnTime) {
      _drawn = target;
    } else {
      const VirtualCamera* cam = VirtualCamera::Live();
      Ease(_drawn, target, static_cast<float>(Time::timeAsDouble() - _drawnTime), cam ? cam->damping : kDefaultDamping);
    }
    _haveDrawn = true;
  }
  // Without a live camera the old pose stays, yet the time moves on, so a later ease spans only
  // the time since the last call.
  _drawnFrame = frame;
  _drawnTime = Time::timeAsDouble();
  return _drawn;
}

bool CameraProjection::WorldToScreen(const Vec3& world, Vec2& pixel) {
  // Drawn must run first, as it sets _haveDrawn.
  const CameraPose& pose = Drawn();
  if (!_haveDrawn) return false;
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  return WorldToScreen(ViewProjection(pose, w / h, _shake), world, w, h, pixel);
}

void CameraProjection::Cut() {
  // This frame and the next: what was cut to may only take its place in the next frame's start-ups.
  _cutUntilFrame = Time::frameCount() + 1;
  _drawnFrame = -1;  // even if this frame was drawn already
}

void CameraProjection::Reset() {
  _cutUntilFrame = -1;
  _drawn = CameraPose{};
  _shake = Vec3(0.0f);
  _haveDrawn = false;
  _drawnFrame = -1;
  _drawnTime = 0.0;
}

}  // namespace eng
