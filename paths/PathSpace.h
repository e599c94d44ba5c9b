#pragma once

// The space a path's points live in. The flat spaces keep every point on their plane.
enum class PathSpace {
  xyz = 0,  // free 3D
  xy = 1,   // z = 0
  xz = 2,   // y = 0
};
