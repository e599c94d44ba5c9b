/*
 * Moves objects between two local positions over time. LocalMove records start, goal and duration
 * in one list, which Advance steps through before dropping entries that are finished or have lost
 * their target. Kill removes an entry early and leaves the object where it is.
 */
#include "platform/anim/TweenSystem.h"

#include <algorithm>

#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace eng {

float Evaluate(Ease ease, float t) {
  // Clamping keeps a last step that overshoots from passing the goal: 1.1 s into a 1 s tween still
  // gives 1.
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    default: return 1.0f - (1.0f - t) * (1.0f - t);
  }
}

TweenHandle TweenSystem::LocalMove(Transform& target, const Vec3& to, float duration, Ease ease) {
  const int id = ++_nextId;
  _tweens.push_back(Tween{id, Ref<Transform>(&target), target.localPosition(), to, duration, 0.0f, ease});
  // The object jumps at once, yet the entry stays listed, so IsRunning holds until the next
  // Advance removes it.
  if (duration <= 0.0f) target.SetLocalPosition(to);
  return TweenHandle{id};
}

void TweenSystem::Kill(TweenHandle handle) {
  std::erase_if(_tweens, [&](const Tween& t) { return t.id == handle.id; });
}

bool TweenSystem::IsRunning(TweenHandle handle) const {
  return std::any_of(_tweens.begin(), _tweens.end(), [&](const Tween& t) { return t.id == handle.id && t.target; });
}

int TweenSystem::RunningOn(const Transform& target) const {
  int n = 0;
  for (const auto& t : _tweens) n += (t.target && t.target.Get() == &target) ? 1 : 0;
  return n;
}

void TweenSystem::Advance(float dt) {
  // Tweens started while advancing (none today) would wait for the next frame.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = _tweens[i];
    if (!t.target) continue;
    t.elapsed += dt;
    const float f = t.duration > 0.0f ? Evaluate(t.ease, t.elapsed / t.duration) : 1.0f;
    t.target->SetLocalPosition(LerpUnclamped(t.from, t.to, f));
  }
  std::erase_if(_tweens, [](const Tween& t) { return !t.target || t.elapsed >= t.duration; });
}

TweenHandle DOLocalMove(Transform& target, const Vec3& to, float duration) {
  return Runtime::Get().tweens().LocalMove(target, to, duration);
}

}  // namespace eng
