#pragma once
// A path component that owns its vertex path and may build it before its first frame.
#include <memory>

#include "paths/Path.h"

class PathVertex : public Path {
 public:
  bool createOnStart = true;

  std::shared_ptr<VertexPath> path() const override { return vertexPath; }

  virtual void PathCreated() = 0;
  // Builds, and lowers minYBounds to the lowest local height of the new path when that is lower.
  virtual void PathCreated(float& minYBounds) = 0;

  void Start() override;

  static void Reflect(eng::TypeBuilder<PathVertex>& t);

 protected:
  std::shared_ptr<VertexPath> vertexPath;
};
