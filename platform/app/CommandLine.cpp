#include "platform/app/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/app/HeadlessFrontend.h"
#include "platform/app/Options.h"

namespace eng {

int RunFromCommandLine(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "throng: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.headless) return RunHeadless(options);
  std::fprintf(stderr,
               "throng: the window frontend is not part of this build yet.\n"
               "Run the game without a window: throng --headless --autoplay --levels 3\n");
  return 1;
}

}  // namespace eng
