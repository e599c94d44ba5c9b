#pragma once
// Shows how much of the road the crowd has covered (its follower's distance over the road's length) on a value
// bar. The share is measured on the road the follower stands on now, and set as soon as the bar shows, so the
// first frames of a level never show the last level's end.
#include "platform/scene/Component.h"
#include "presentation/FloatValue.h"

class PathFollower;

class RoadProgressBar : public eng::Component {
 public:
  eng::Ref<PathFollower> follower;  // unset: the live crowd's road follower
  eng::Ref<FloatValue> bar;

  void OnEnable() override;
  void LateUpdate() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<RoadProgressBar>& t);

 private:
  void Show();
};
