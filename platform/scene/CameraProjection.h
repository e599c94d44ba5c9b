#pragma once
// Where the camera is and how it maps the world onto the screen. The live virtual camera says where it wants
// to be; the drawn camera eases towards that over the camera's damping, and the projection is a left-handed
// perspective with the planes below. World-anchored UI (labels over the crowd, score pop-ups) and the
// renderer must use the same pose and the same projection, or the labels drift off what they mark.
#include "platform/core/Math.h"

namespace eng {

class VirtualCamera;

struct CameraPose {
  Vec3 position{0.0f};
  Quat rotation = QuatIdentity();
  float fieldOfView = 60.0f;  // vertical, degrees
};

class CameraProjection {
 public:
  static constexpr float kNearPlane = 0.3f;
  static constexpr float kFarPlane = 300.0f;
  static constexpr float kDefaultDamping = 0.3f;
  static constexpr float kMinDamping = 0.01f;

  // The pose the live virtual camera asks for; false when no camera is live.
  static bool Target(CameraPose& pose);
  // The pose `camera` asks for, live or not.
  static void TargetOf(const VirtualCamera& camera, CameraPose& pose);
  // One easing step of `drawn` towards `target` over `dt` seconds (exponential, `damping` seconds).
  static void Ease(CameraPose& drawn, const CameraPose& target, float dt, float damping);
  static Mat4 ViewProjection(const CameraPose& pose, float aspect, const Vec3& eyeOffset = Vec3(0.0f));
  // Pixel position (origin bottom-left) of `world`; false when the point is not in front of the eye.
  static bool WorldToScreen(const Mat4& viewProjection, const Vec3& world, float width, float height, Vec2& pixel);

  // The camera as this frame is drawn: the live camera's target eased the way a drawn camera eases, at most
  // one step per frame (the first call snaps to the target). Call it after the frame's motion (LateUpdate or
  // later) so it sees where the followed object ended up.
  static const CameraPose& Drawn();
  // `world` on the screen (Screen size) as this frame is drawn, shake included.
  static bool WorldToScreen(const Vec3& world, Vec2& pixel);

  // A transient offset of the eye (camera shake), set by the scene each frame; the drawn view adds it.
  static const Vec3& shakeOffset() { return _shake; }
  static void SetShakeOffset(const Vec3& offset) { _shake = offset; }

  // The drawn camera is where the live camera wants to be, without easing there, for the rest of this frame
  // and the next (a cut: a new scene or level starts somewhere else, and the camera must not fly there).
  static void Cut();

  // Forget the drawn pose and the shake (a new run or test).
  static void Reset();

 private:
  static CameraPose _drawn;
  static Vec3 _shake;
  static bool _haveDrawn;
  static long long _cutUntilFrame;
  static long long _drawnFrame;
  static double _drawnTime;
};

}  // namespace eng
