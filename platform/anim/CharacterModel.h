#pragma once
// A character drawn from one of our generated figures (a head, a body, arms and legs, the gun in its hand),
// posed from the state of its animator. The component only works out a few numbers a frame (which pose,
// how long it has played, where the stride is, how fast the figure moves); the renderer turns them into joint
// angles and bends the limbs in its vertex shader, so a crowd of characters stays one instanced draw per build.
//
// The animator is the one on this object or the nearest one above it. Its current state picks the pose
// through `poses`; a state the list does not name plays `run`, whose stride follows how fast the character
// moves, so it reads as standing still when it does. When the animator has the float parameter named by
// `speedParameter`, the measured speed is written there every frame, so the designer's transitions can go
// from idle to run and back.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/data/FieldCodec.h"
#include "platform/scene/Component.h"

namespace eng {

class Animator;

// Figures the renderer knows how to build.
enum class CharacterBuild { Agent, Enemy };
constexpr int kCharacterBuilds = 2;

// Poses the renderer knows how to bend a figure into.
enum class CharacterPoseKind {
  Idle = 0,   // standing, breathing
  Run = 1,    // stride by speed: standing when still
  Cheer = 2,  // hopping and waving
  Dead = 3,   // struck, falls on its back, lies, sinks away
  Lying = 4,  // injured on the ground, one arm raised for help
  GetUp = 5,  // from lying to standing, then as `Run`
};

struct CharacterPoseEntry {
  std::string state;  // an animator state
  CharacterPoseKind pose = CharacterPoseKind::Run;
  static void Reflect(RecordBuilder<CharacterPoseEntry>& r);
};

// What the renderer needs of a character this frame.
struct CharacterSample {
  CharacterPoseKind pose = CharacterPoseKind::Run;
  float poseTime = 0.0f;  // seconds in `pose`
  CharacterPoseKind previous = CharacterPoseKind::Run;
  float previousTime = 0.0f;  // how long `previous` had played when it was left
  float blend = 1.0f;         // 0 all `previous`, 1 all `pose`
  float phase = 0.0f;         // stride cycle, 0..1
  float stride = 0.0f;        // 0 standing .. 1 full running stride
  int gun = 0;                // shown gun: 0 none, else its slot + 1
  float sinceShot = 1e3f;     // seconds since the gun last kicked
};

class CharacterModel : public Component {
 public:
  // Designer data.
  CharacterBuild build = CharacterBuild::Agent;
  Color color{0.18f, 0.5f, 0.93f, 1.0f};  // clothes: the side's colour
  Color skinColor{0.96f, 0.78f, 0.62f, 1.0f};
  float scale = 1.0f;
  float strideLength = 0.9f;  // world units covered by one full stride cycle (two steps)
  float runSpeed = 5.0f;      // speed at which the stride is full
  std::string speedParameter = "Speed";
  std::vector<CharacterPoseEntry> poses;
  // Gun models in slot order; the first one shown is drawn in the character's hand (none shown: empty hands).
  std::vector<Ref<SceneObject>> guns;

  CharacterSample Sample() const;
  // The gun in hand fired: the figure takes the kick, whatever pose it is in.
  void Recoil() { _sinceShot = 0.0f; }
  // Seconds over which one pose gives way to the next.
  static constexpr float kBlendTime = 0.15f;

  void Start() override;
  void LateUpdate() override;
  void OnValidate(Validation& v) override;
  static void Reflect(TypeBuilder<CharacterModel>& t);

 private:
  CharacterPoseKind PoseOf(const std::string& state) const;
  int ShownGun() const;

  Ref<Animator> _animator;
  CharacterPoseKind _pose = CharacterPoseKind::Run;
  CharacterPoseKind _previous = CharacterPoseKind::Run;
  float _poseTime = 0.0f;
  float _previousTime = 0.0f;
  float _phase = 0.0f;
  float _speed = 0.0f;  // smoothed, world units a second
  float _sinceShot = 1e3f;
  Vec3 _lastPosition{0.0f};
  bool _hasPosition = false;
  bool _hasSpeedParameter = false;
  bool _posed = false;
};

}  // namespace eng
