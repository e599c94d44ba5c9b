#pragma once
// Tweens of an object's local position towards a target over a duration. The default easing is ease-out
// quadratic (fast start, gentle arrival), which reads well for agents regrouping. Tweens on the same object
// are independent: a new one does not cancel one still running, and each frame they apply in start order.
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace eng {

class Transform;

enum class Ease { Linear, OutQuad, InOutQuad };

float Evaluate(Ease ease, float t);

struct TweenHandle {
  int id = 0;
  explicit operator bool() const { return id != 0; }
};

class TweenSystem {
 public:
  TweenHandle LocalMove(Transform& target, const Vec3& to, float duration, Ease ease = Ease::OutQuad);
  void Kill(TweenHandle handle);
  bool IsRunning(TweenHandle handle) const;
  int RunningOn(const Transform& target) const;
  int count() const { return static_cast<int>(_tweens.size()); }
  // Frame step 7.
  void Advance(float dt);
  void Clear() { _tweens.clear(); }

 private:
  struct Tween {
    int id;
    Ref<Transform> target;
    Vec3 from;
    Vec3 to;
    float duration;
    float elapsed;
    Ease ease;
  };
  std::vector<Tween> _tweens;
  int _nextId = 0;
};

// Shorthand: Runtime::Get().tweens().LocalMove(...).
TweenHandle DOLocalMove(Transform& target, const Vec3& to, float duration);

}  // namespace eng
