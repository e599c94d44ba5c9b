#include "platform/app/CommandLine.h"

#include <cstdio>

namespace eng {
int RunFromCommandLine(int, char**) {
  std::fprintf(stderr, "throng: the game is not assembled yet\n");
  return 1;
}
}  // namespace eng
