/*
 * Builds a vertex path from the assigned Bezier path, stores it, then notifies the subscribers. A
 * failed build changes nothing and raises no notification.
 */
#include "paths/PathReload.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

static eng::Registration<PathReload> registration("PathReload");

void PathReload::Reflect(eng::TypeBuilder<PathReload>& t) {
  t.Base<PathVertex>()
      .Field("max_AngleError", &PathReload::max_AngleError)
      .Range(0, 180)
      .Field("min_VertexDst", &PathReload::min_VertexDst)
      .Range(0, 100)
      .OpCall("PathCreated", [](PathReload& p) { p.PathCreated(); });
}

std::shared_ptr<VertexPath> PathReload::Path() const {
  if (!bezierPath) {
    eng::Log::Error("PathReload on '" + gameObject().Path() + "': no Bezier path to build from; the path is unchanged.");
    return nullptr;
  }
  return std::make_shared<VertexPath>(*bezierPath, transform(), max_AngleError, min_VertexDst);
}

void PathReload::PathCreated() {
  // The caller wants no height, so the lowered value is dropped.
  float minYBounds = 0.0f;
  PathCreated(minYBounds);
}

void PathReload::PathCreated(float& minYBounds) {
  std::shared_ptr<VertexPath> built = Path();
  if (!built) return;  // keep the old path and tell no one: nothing was rebuilt
  vertexPath = std::move(built);
  // A centre height of 1 and a size of 6 give -2: a caller's 0 drops to -2, while -5 stays.
  const float lowest = vertexPath->bounds.center.y - vertexPath->bounds.size.y / 2.0f;
  if (minYBounds > lowest) minYBounds = lowest;
  // Raised after vertexPath is replaced, because handlers read the new path through path().
  TriggerPathUpdate();
}

void PathReload::Start() {
  // Leaving here also spares the error line that Path() would log.
  if (createOnStart && !bezierPath) return;
  PathVertex::Start();
}
