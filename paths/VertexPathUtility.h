#pragma once
#include "paths/BezierPath.h"
#include "paths/PathSplitData.h"

// Samples a Bezier path into vertices. Both keep the path's first and last points.
class VertexPathUtility {
 public:
  // Keeps a sample where the direction changes by more than maxAngleError degrees, at least minVertexDst
  // after the last kept one: a straight stretch costs two vertices however long it is.
  static PathSplitData SplitBezierPathByAngleError(const BezierPath& bezierPath, float maxAngleError,
                                                   float minVertexDst, float accuracy);
  // Keeps a vertex every `spacing` units along the sampled curve.
  static PathSplitData SplitBezierPathEvenly(const BezierPath& bezierPath, float spacing, float accuracy);
};
