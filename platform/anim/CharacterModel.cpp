/*
 * Measures how a character moves and which state its animator is in, and keeps the few numbers it
 * is drawn from. Start finds the animator and seeds the position and stride. LateUpdate then turns
 * the distance covered since the last frame into speed and stride phase, passes the speed to the
 * animator and tracks the change from one pose to the next. Sample only reads those fields, so
 * calling it again in the same frame gives the same answer.
 */
#include "platform/anim/CharacterModel.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace eng {

template <>
struct EnumNames<CharacterBuild> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"agent", 0}, {"enemy", 1}}; }
};
template <>
struct EnumNames<CharacterPoseKind> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"idle", 0}, {"run", 1}, {"cheer", 2}, {"dead", 3}, {"lying", 4}, {"getUp", 5}};
  }
};

static Registration<CharacterModel> characterRegistration("CharacterModel");

void CharacterPoseEntry::Reflect(RecordBuilder<CharacterPoseEntry>& r) {
  r.Field("state", &CharacterPoseEntry::state).Field("pose", &CharacterPoseEntry::pose);
}

void CharacterModel::Reflect(TypeBuilder<CharacterModel>& t) {
  t.Field("build", &CharacterModel::build)
      .Field("color", &CharacterModel::color)
      .Field("skinColor", &CharacterModel::skinColor)
      .Field("scale", &CharacterModel::scale)
      .Range(0.01, 100)
      .Field("strideLength", &CharacterModel::strideLength)
      .Range(0.01, 100)
      .Field("runSpeed", &CharacterModel::runSpeed)
      .Range(0.01, 1000)
      .Field("speedParameter", &CharacterModel::speedParameter)
      .Field("poses", &CharacterModel::poses)
      .Field("guns", &CharacterModel::guns)
      .Op("Recoil", &CharacterModel::Recoil);
}

namespace {
// Speed is smoothed over about this long, so one uneven frame does not jolt the stride.
constexpr float kSpeedSmoothing = 0.1f;
// A move longer than this within one frame is a jump to a new place (a reset, a formation), not a stride.
constexpr float kTeleport = 2.0f;
}  // namespace

// PoseOf stops at the first match, so a second entry for the same state would never be used.
void CharacterModel::OnValidate(Validation& v) {
  for (size_t i = 0; i < poses.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (poses[i].state == poses[j].state)
        v.Error("poses[" + std::to_string(i) + "]: state \"" + poses[i].state + "\" is listed twice");
}

void CharacterModel::Start() {
  if (Animator* own = gameObject().GetComponent<Animator>())
    _animator = Ref<Animator>(own);
  else
    _animator = Ref<Animator>(GetComponentInParent<Animator>());
  // Settled once here, so a float parameter added to the animator later is not fed. Checking name
  // and type keeps LateUpdate from a SetFloat that would only log a warning.
  _hasSpeedParameter = false;
  if (_animator && !speedParameter.empty())
    for (const AnimatorParameter& p : _animator->parameters)
      _hasSpeedParameter = _hasSpeedParameter || (p.name == speedParameter && p.type == "float");
  _lastPosition = transform().position();
  _hasPosition = true;
  // Neighbours in a crowd start their strides apart, from where they stand.
  const float spread = _lastPosition.x * 0.37f + _lastPosition.z * 0.61f;
  // Keeps the fraction, which floor makes positive for negative places too: x = -1, z = 0 gives
  // -0.37 - (-1) = 0.63.
  _phase = spread - std::floor(spread);
}

CharacterPoseKind CharacterModel::PoseOf(const std::string& state) const {
  for (const CharacterPoseEntry& e : poses)
    if (e.state == state) return e.pose;
  return CharacterPoseKind::Run;
}

int CharacterModel::ShownGun() const {
  for (size_t i = 0; i < guns.size(); ++i)
    if (guns[i] && guns[i]->activeSelf()) return static_cast<int>(i) + 1;
  return 0;
}

void CharacterModel::LateUpdate() {
  const float dt = Time::deltaTime();
  _sinceShot = std::min(_sinceShot + dt, 1e3f);
  const Vec3 position = transform().position();
  const float moved = _hasPosition ? Magnitude(position - _lastPosition) : 0.0f;
  _lastPosition = position;
  _hasPosition = true;
  // With no time passed there is no speed to measure, and step / dt would divide by zero.
  if (dt > 0.0f) {
    const float step = moved > kTeleport ? 0.0f : moved;
    // The share of the gap closed grows with dt, so smoothing takes equally long at any frame
    // rate: a 0.1 s frame closes about 63% of it, a 1/60 s frame about 15%.
    const float follow = 1.0f - std::exp(-dt / kSpeedSmoothing);
    _speed += (step / dt - _speed) * follow;
    _phase += step / strideLength;
    _phase -= std::floor(_phase);
  }
  if (_hasSpeedParameter && _animator) _animator->SetFloat(speedParameter, _speed);

  const CharacterPoseKind pose = _animator ? PoseOf(_animator->currentState()) : CharacterPoseKind::Run;
  if (!_posed) {
    // The first pose is taken as it stands: a character placed lying down does not first fall there.
    _pose = _previous = pose;
    _posed = true;
  } else if (pose != _pose) {
    _previous = _pose;
    _previousTime = _poseTime;
    _pose = pose;
    _poseTime = 0.0f;
  } else {
    _poseTime += dt;
  }
}

CharacterSample CharacterModel::Sample() const {
  CharacterSample s;
  s.pose = _pose;
  s.poseTime = _poseTime;
  s.previous = _previous;
  // The pose being left keeps playing while it fades: left after 2 s and now 0.1 s into the new
  // pose, it is sampled at 2.1 s, with blend 0.1 / 0.15 = 0.67.
  s.previousTime = _previousTime + _poseTime;
  s.blend = std::min(1.0f, _poseTime / kBlendTime);
  s.phase = _phase;
  s.stride = std::clamp(_speed / runSpeed, 0.0f, 1.0f);
  s.gun = ShownGun();
  s.sinceShot = _sinceShot;
  return s;
}

}  // namespace eng
