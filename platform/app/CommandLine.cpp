/*
 * Acts on the first case that applies: a parse error goes to stderr with exit code 2, help to
 * stdout with 0, otherwise the headless or desktop run supplies the code.
 */
#include "platform/app/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/app/DesktopFrontend.h"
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
  return RunDesktop(options);
}

}  // namespace eng
