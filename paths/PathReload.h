#pragma once
// The runtime path component: builds its vertex path from a Bezier path that code hands to it. The road of
// each level is built this way: assign `bezierPath`, call PathCreated(), read `path()`.
#include <memory>

#include "paths/BezierPath.h"
#include "paths/PathVertex.h"

class PathReload : public PathVertex {
 public:
  float max_AngleError = 0.0f;
  float min_VertexDst = 0.0f;
  std::shared_ptr<BezierPath> bezierPath;  // assigned by code before a build

  // A new vertex path from `bezierPath` through this component's transform; stores nothing. None (with an
  // error line) while no Bezier path is assigned.
  std::shared_ptr<VertexPath> Path() const;

  using PathVertex::PathCreated;
  void PathCreated() override;
  void PathCreated(float& minYBounds) override;

  // Building on start needs a Bezier path; without one the component waits for code to build it.
  void Start() override;

  static void Reflect(eng::TypeBuilder<PathReload>& t);
};
