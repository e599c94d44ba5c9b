#pragma once
// Where the road lies on the ground, for placing things beside it: every link of the road graph as a strip
// of the road pieces' half width, every node as a disc that holds its junction piece whichever way it turns,
// and the route's own path as a strip of its width (its bends round the junctions' corners). Heights are
// ignored: the question is only whether a footprint on the ground touches the road.
#include <vector>

#include "level/Node.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

class VertexPath;

class RoadClearance {
 public:
  void AddGraph(const std::vector<eng::Ref<Game::Traffic::Node>>& nodes, float halfWidth);
  void AddPath(const VertexPath& path, float halfWidth);
  // Ground distance from `point` to the nearest edge of the road (negative on the road); a large number when
  // there is no road at all.
  float Distance(const eng::Vec3& point) const;
  // Whether a disc of `radius` around `point` keeps clear of the road.
  bool Clear(const eng::Vec3& point, float radius) const;
  size_t Strips() const { return _strips.size(); }

 private:
  struct Strip {
    eng::Vec2 a, b;
    float halfWidth;
    eng::Vec2 lo, hi;  // bounding box, half width included
  };
  void Add(const eng::Vec2& a, const eng::Vec2& b, float halfWidth);
  std::vector<Strip> _strips;
};
