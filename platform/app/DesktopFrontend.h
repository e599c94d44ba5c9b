#pragma once
#include "platform/app/Options.h"

namespace eng {
// The game in a window: SDL2 for the window, pointer and GL ES 3.0 context.
int RunDesktop(const Options& options);
}  // namespace eng
