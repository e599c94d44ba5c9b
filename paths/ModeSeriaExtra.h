#pragma once

// What is done to a finished series of objects along a path: sideways shifts, or moves onto the walls and
// ceiling of a square cross-section of the path's width.
enum class ModeSeriaExtra {
  statics = 0,
  random = 1,
  randomX4 = 2,
  randomX6 = 3,
  noiseX2 = 4,
  noiseX4 = 5,
  noiseX6 = 6,
  square = 7,
  squareX2 = 8,
  squareX4 = 9,
  squareX6 = 10,
  center = 11,
  up = 12,
  down = 13,
  left = 14,
  right = 15,
};
