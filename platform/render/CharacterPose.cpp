#include "platform/render/CharacterPose.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kTau = 2.0f * kPi;
constexpr float kQuarter = 0.5f * kPi;

float Smooth(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

CharacterAngles Blend(const CharacterAngles& a, const CharacterAngles& b, float k) {
  auto mix = [k](float x, float y) { return x + (y - x) * k; };
  CharacterAngles j;
  j.lift = mix(a.lift, b.lift);
  j.fall = mix(a.fall, b.fall);
  j.lean = mix(a.lean, b.lean);
  j.head = mix(a.head, b.head);
  j.armLeft = a.armLeft + (b.armLeft - a.armLeft) * k;
  j.armRight = a.armRight + (b.armRight - a.armRight) * k;
  j.legLeft = mix(a.legLeft, b.legLeft);
  j.legRight = mix(a.legRight, b.legRight);
  return j;
}

// Standing or running: the stride (0..1) scales the steps, so a still figure only breathes. Brutes (a
// reach above 0) hunch and paw ahead; a figure with a gun keeps it in its right hand.
CharacterAngles Stand(float t, float phase, float stride, bool holding, const CharacterJoints& b) {
  CharacterAngles j;
  const float s = std::sin(kTau * phase);
  const float reach = b.armReach;
  j.legLeft = 0.8f * stride * s;
  j.legRight = -j.legLeft;
  j.lift = (0.04f * stride * std::abs(std::cos(kTau * phase)) + 0.006f * std::sin(t * 2.5f)) * b.height;
  j.lean = (0.2f + 0.15f * reach) * stride + 0.12f * reach;
  j.head = -0.7f * j.lean;
  const float ahead = reach * (0.4f + 0.6f * stride);
  j.armLeft = Vec2(ahead - 0.65f * stride * s, 0.1f);
  j.armRight = holding ? Vec2(b.gunHold, 0.0f) : Vec2(ahead + 0.65f * stride * s, 0.1f);
  return j;
}

CharacterAngles Cheer(float t, bool holding, const CharacterJoints& b) {
  CharacterAngles j;
  const float hop = std::abs(std::sin(t * kTau * 1.2f));
  j.lift = 0.08f * b.height * hop;
  j.lean = -0.08f;
  j.head = -0.3f;
  j.legLeft = j.legRight = 0.25f * hop;
  j.armLeft = Vec2(2.9f, 0.2f + 0.3f * std::sin(t * 13.0f));
  j.armRight = holding ? Vec2(b.gunHold, 0.0f) : Vec2(2.9f, 0.2f - 0.3f * std::sin(t * 13.0f));
  return j;
}

// On its back, one arm up and waving for help.
CharacterAngles Lying(float t, const CharacterJoints& b) {
  CharacterAngles j;
  j.lift = b.back;
  j.fall = -kQuarter;
  j.head = 0.45f;
  j.armLeft = Vec2(kQuarter + 0.35f * std::sin(t * 3.0f), 0.15f);
  j.armRight = Vec2(0.2f, 0.5f);
  j.legLeft = 0.3f;
  j.legRight = 0.05f;
  return j;
}

// Struck (thrown back, arms flung up), falls onto its back, lies there, then sinks away.
CharacterAngles Dead(float t, const CharacterJoints& b) {
  CharacterAngles j;
  const float struck = Smooth(0.0f, 0.12f, t);
  const float down = Smooth(0.08f, 0.55f, t);
  const float bounce = 0.12f * std::sin(std::clamp((t - 0.55f) / 0.25f, 0.0f, 1.0f) * kPi);
  j.fall = -kQuarter * down + bounce;
  j.lift = b.back * down - 0.3f * b.height * Smooth(1.3f, 2.0f, t);
  j.lean = -0.35f * struck * (1.0f - down);
  j.head = 0.3f * down;
  j.armLeft = Vec2(2.2f * struck - 1.2f * down, 0.3f + 0.9f * down);
  j.armRight = Vec2(2.2f * struck - 1.4f * down, 0.3f + 0.7f * down);
  j.legLeft = 0.5f * struck * (1.0f - down) + 0.2f * down;
  j.legRight = 0.1f * down;
  return j;
}

CharacterAngles At(CharacterPoseKind pose, float t, float phase, float stride, bool holding, const CharacterJoints& b) {
  switch (pose) {
    case CharacterPoseKind::Cheer:
      return Cheer(t, holding, b);
    case CharacterPoseKind::Dead:
      return Dead(t, b);
    case CharacterPoseKind::Lying:
      return Lying(t, b);
    case CharacterPoseKind::GetUp: {
      // Up in 0.7 s, pushing forward halfway.
      const float k = Smooth(0.0f, 0.7f, t);
      CharacterAngles j = Blend(Lying(t, b), Stand(t, phase, stride, holding, b), k);
      j.lean += 0.6f * std::sin(k * kPi);
      return j;
    }
    case CharacterPoseKind::Idle: {
      CharacterAngles j = Stand(t, phase, stride, holding, b);
      j.legLeft = j.legRight = 0.0f;
      return j;
    }
    default:
      return Stand(t, phase, stride, holding, b);
  }
}

}  // namespace

CharacterAngles PoseAngles(const CharacterSample& s, const CharacterJoints& joints) {
  const bool holding = s.gun > 0;
  CharacterAngles j = At(s.pose, s.poseTime, s.phase, s.stride, holding, joints);
  if (s.blend < 1.0f)
    j = Blend(At(s.previous, s.previousTime, s.phase, s.stride, holding, joints), j, std::max(s.blend, 0.0f));
  if (holding && s.sinceShot < 0.25f) {
    // A shot kicks the gun up and the shoulders back; they settle within a tenth of a second.
    const float kick = std::exp(-s.sinceShot * 25.0f);
    j.armRight.x += 0.3f * kick;
    j.lean -= 0.1f * kick;
    j.head -= 0.08f * kick;
  }
  return j;
}

}  // namespace eng
