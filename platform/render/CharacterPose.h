#pragma once
// The angles a figure's joints take in a pose, worked out once per character and frame on the CPU; the
// vertex shader only turns each limb by them. Angles in radians. A limb's swing turns it about x (positive:
// a hanging limb goes forward), its spread about z (positive: a limb goes out to its side). `lean` bends
// the body forward at the waist, `fall` tips the whole figure forward about its feet (negative: onto its
// back), `lift` raises it (figure units).
#include "platform/anim/CharacterModel.h"
#include "platform/render/CharacterMesh.h"

namespace eng {

struct CharacterAngles {
  float lift = 0.0f, fall = 0.0f, lean = 0.0f, head = 0.0f;
  Vec2 armLeft{0.0f}, armRight{0.0f};  // swing, spread
  float legLeft = 0.0f, legRight = 0.0f;
};

// The pose of `sample` (blended from the previous one, with the gun's kick) for a figure with `joints`.
CharacterAngles PoseAngles(const CharacterSample& sample, const CharacterJoints& joints);

}  // namespace eng
