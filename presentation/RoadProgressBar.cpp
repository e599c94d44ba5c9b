#include "presentation/RoadProgressBar.h"

#include "game/Crawd.h"
#include "paths/PathFollower.h"
#include "paths/VertexPath.h"
#include "platform/data/Validation.h"

static eng::Registration<RoadProgressBar> registration("RoadProgressBar");

void RoadProgressBar::Reflect(eng::TypeBuilder<RoadProgressBar>& t) {
  t.Field("follower", &RoadProgressBar::follower).Field("bar", &RoadProgressBar::bar);
}

void RoadProgressBar::OnValidate(eng::Validation& v) {
  if (!bar) v.Error("bar (the value bar that shows the road covered) is not set");
}

void RoadProgressBar::OnEnable() { Show(); }

void RoadProgressBar::LateUpdate() { Show(); }

void RoadProgressBar::Show() {
  const PathFollower* road = follower ? follower.Get() : nullptr;
  if (!road && Crawd::instance && Crawd::instance->follower) road = Crawd::instance->follower.Get();
  if (!road || !bar) return;
  // The follower's own time fraction is only brought up to date by its next step: between a reset and the
  // crowd's first step it still reads the last level's end. Measure the road it stands on now instead.
  const Path* path = road->pathV.Get();
  const std::shared_ptr<VertexPath> vertices = path ? path->path() : nullptr;
  const float covered = vertices && vertices->length > 0.0f ? road->distanceTravelled / vertices->length : 0.0f;
  // Past either end the share leaves [0, 1]; the bar shows the road, not the overshoot.
  bar->SetValue(eng::Clamp(covered, 0.0f, 1.0f));
}
