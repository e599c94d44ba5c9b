#pragma once
// Shows how much of the road the crowd has covered (its follower's time fraction) on a value bar.
#include "platform/scene/Component.h"
#include "presentation/FloatValue.h"

class PathFollower;

class RoadProgressBar : public eng::Component {
 public:
  eng::Ref<PathFollower> follower;  // unset: the live crowd's road follower
  eng::Ref<FloatValue> bar;

  void LateUpdate() override;
  // Also when its page comes up: the frame that shows the page is drawn before the next late update.
  void OnEnable() override { LateUpdate(); }
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<RoadProgressBar>& t);
};
