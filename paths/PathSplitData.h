#pragma once
#include <vector>

#include "paths/MinMax3D.h"
#include "platform/core/Math.h"

// A Bezier path sampled into a polyline: what a vertex path is built from.
struct PathSplitData {
  std::vector<eng::Vec3> vertices;
  std::vector<eng::Vec3> tangents;
  std::vector<float> cumulativeLength;
  std::vector<int> anchorVertexMap;  // for each anchor, the index of the vertex that stands for it
  MinMax3D minMax;
};
