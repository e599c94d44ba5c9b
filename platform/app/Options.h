#pragma once
// Command-line options of `throng`.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Assets.h"

namespace eng {

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool offline = false;
  bool help = false;
  std::optional<uint64_t> seed;
  int levels = 0;             // 0: play until --frames runs out (or forever in a window)
  long long frames = 0;       // 0: no limit
  double dt = 1.0 / 60.0;     // headless frame time; in a window too when given (or with a script)
  bool dtGiven = false;       // --dt was on the command line
  std::string scene;          // empty: the default game scene
  std::string logFile;
  std::string remoteConfigUrl;
  std::string road;           // a road code: the first level plays that road
  std::string screenshot;     // window: save the last frame here (PPM) before exiting
  std::string script;         // window: timed pointer input and screenshots (see WindowScript.h)
  bool debugView = false;     // window: start with the debug view on
  int width = 540;
  int height = 960;
  bool sizeGiven = false;  // --size was on the command line (otherwise the window fits the display)
};

// Fills `out` from argv; false with a message in `error` when an option is unknown or malformed.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();


}  // namespace eng
