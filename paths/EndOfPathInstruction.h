#pragma once

// What a path query does with a time outside [0, 1].
enum class EndOfPathInstruction {
  Loop = 0,     // wrap around to the start
  Reverse = 1,  // bounce back and forth
  Stop = 2,     // hold at the nearer end
};
