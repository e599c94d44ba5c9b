#include "presentation/RoadProgressBar.h"

#include "game/Crawd.h"
#include "paths/PathFollower.h"
#include "platform/data/Validation.h"

static eng::Registration<RoadProgressBar> registration("RoadProgressBar");

void RoadProgressBar::Reflect(eng::TypeBuilder<RoadProgressBar>& t) {
  t.Field("follower", &RoadProgressBar::follower).Field("bar", &RoadProgressBar::bar);
}

void RoadProgressBar::OnValidate(eng::Validation& v) {
  if (!bar) v.Error("bar (the value bar that shows the road covered) is not set");
}

void RoadProgressBar::LateUpdate() {
  const PathFollower* road = follower ? follower.Get() : nullptr;
  if (!road && Crawd::instance && Crawd::instance->follower) road = Crawd::instance->follower.Get();
  if (!road || !bar) return;
  // Past either end the timer leaves [0, 1]; the bar shows the road, not the overshoot.
  bar->SetValue(eng::Clamp(road->timer, 0.0f, 1.0f));
}
