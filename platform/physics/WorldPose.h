#pragma once
// A transform's world position, rotation and lossy scale from one walk up its parent chain. The step reads
// all three for every collider; Transform's own getters walk the chain once each, through out-of-line calls.
// The arithmetic is theirs, in their order, so the results are the same to the bit.
#include "platform/core/Math.h"
#include "platform/scene/Transform.h"

namespace eng {

struct WorldPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
};

inline WorldPose WorldPoseOf(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  constexpr int kDeepest = 16;  // deeper chains are rare enough to take the getters
  const Transform* chain[kDeepest];
  int n = 0;
  for (const Transform* a = &t; a; a = a->parent()) {
    if (n == kDeepest) return {t.position(), t.rotation(), t.lossyScale()};
    chain[n++] = a;
  }
  WorldPose pose;
  // A point goes up the chain, each parent scaling, turning and moving it into its own parent's frame.
  pose.position = t.localPosition();
  for (int i = 1; i < n; ++i) {
    const Transform& a = *chain[i];
    pose.position = a.localPosition() + a.localRotation() * (pose.position * a.localScale());
  }
  // Rotations and scales compose from the root down.
  pose.rotation = chain[n - 1]->localRotation();
  pose.scale = chain[n - 1]->localScale();
  for (int i = n - 2; i >= 0; --i) {
    pose.rotation = pose.rotation * chain[i]->localRotation();
    pose.scale = pose.scale * chain[i]->localScale();
  }
  return pose;
}

}  // namespace eng
