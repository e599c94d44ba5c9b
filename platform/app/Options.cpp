/*
 * Turns an argument list into Options, from left to right, and stops at the first argument it
 * cannot accept with a message that quotes it. Accepted values are stored at once, so a repeated
 * option keeps its last value and a failed parse leaves `out` partly filled. Numbers, the URL and
 * the road code are checked here, while file names are stored as given.
 */
#include "platform/app/Options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/core/ShortCode.h"
#include "platform/net/HttpRequest.h"

namespace eng {

namespace {
// The usage text spells out the level and frame time limits by hand, and the --dt message repeats
// the latter, so change them together.
constexpr int kMaxLevels = 1000000;
constexpr long long kMaxFrames = 1000000000LL;  // about six months of game time at 60 frames a second
constexpr double kMinDt = 0.001;
constexpr double kMaxDt = 0.1;
constexpr int kMaxSide = 16384;

// Accepts the text only if all of it is one number that fits T: "", "12x", " 12" and "+12" fail,
// and so does "-1" for an unsigned T. With "12x" the 12 has already been written to `out`, so
// callers must not use it after a false.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

const char* UsageText() {
  return "usage: throng [options]\n"
         "  (no options)          open the game window\n"
         "  --headless            run without a window\n"
         "  --seed N              seed the random generator (reproducible levels)\n"
         "  --levels N            play N levels in a row (1 to 1000000), then exit\n"
         "  --autoplay            a bot steers the crowd\n"
         "  --frames N            stop after N frames\n"
         "  --dt S                frame time in seconds, 0.001 to 0.1 (default 1/60); in a window it fixes the step\n"
         "  --scene FILE          play this scene file instead of the default\n"
         "  --log FILE            also write the log to FILE\n"
         "  --remote-config URL   where the remote ad settings come from (http or https; the scene's ads must be\n"
         "                        in remote mode)\n"
         "  --road CODE           play the road of this code first (codes show on the start page)\n"
         "  --offline             behave as if the device had no internet\n"
         "  --size WxH            window size (default 540x960, made smaller to fit the display)\n"
         "  --screenshot FILE     window: save the last frame as a PPM image before exiting\n"
         "  --script FILE         play a script of pointer input, back presses and screenshots (window: fixed step)\n"
         "  --debug-view          window: start with the debug view (F1) on\n";
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  // argv[0] is skipped as the program's name, so a caller that builds its own list must put an
  // entry there.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Moves `i` onto the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like: "--log --headless" logs to a file named "--headless".
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") out.headless = true;
    else if (a == "--autoplay") out.autoplay = true;
    else if (a == "--offline") out.offline = true;
    else if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--seed") {
      // Read into a local first, so a malformed seed never marks the seed as given.
      uint64_t s = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, s)) return error = "--seed needs a non-negative integer, got '" + std::string(v) + "'", false;
      out.seed = s;
    } else if (a == "--levels") {
      if (!value(v)) return false;
      // 0 is refused because in Options it means that no level count was asked for.
      if (!ParseNumber(v, out.levels) || out.levels < 1 || out.levels > kMaxLevels)
        return error = "--levels needs an integer from 1 to " + std::to_string(kMaxLevels) + ", got '" +
                       std::string(v) + "'",
               false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.frames) || out.frames < 1 || out.frames > kMaxFrames)
        return error = "--frames needs an integer from 1 to " + std::to_string(kMaxFrames) + ", got '" +
                       std::string(v) + "'",
               false;
    } else if (a == "--dt") {
      if (!value(v)) return false;
      char* end = nullptr;
      // strtod needs a terminated string, which a string_view does not promise, hence the copy.
      const std::string s(v);
      // `end` shows how much was read: at the start means no number, before the terminator means
      // trailing text as in "0.02s". The lower bound is written as !(dt >= min) because "nan"
      // parses and compares false with everything; a plain dt < min would let it through.
      out.dt = std::strtod(s.c_str(), &end);
      // Below a millisecond a level takes millions of frames; above 0.1 s the frame clamps the step anyway.
      if (end == s.c_str() || *end != '\0' || !(out.dt >= kMinDt) || out.dt > kMaxDt)
        return error = "--dt needs a frame time in seconds from 0.001 to 0.1, got '" + s + "'", false;
      // Kept apart from the value, so that an explicit --dt equal to the default can still be told
      // from none.
      out.dtGiven = true;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      out.scene = v;
    } else if (a == "--log") {
      if (!value(v)) return false;
      out.logFile = v;
    } else if (a == "--remote-config") {
      if (!value(v)) return false;
      out.remoteConfigUrl = v;
      if (std::string why; !HttpRequest::CheckUrl(out.remoteConfigUrl, why))
        return error = "--remote-config needs an http or https URL, got '" + std::string(v) + "': " + why, false;
    } else if (a == "--road") {
      if (!value(v)) return false;
      // Decoded only to check the code; the text itself is what gets stored.
      uint64_t code = 0;
      std::string why;
      if (!ShortCode::Decode(v, code, why))
        return error = "--road needs a road code such as " + ShortCode::Encode(0) + ", and '" +
                       std::string(v.substr(0, 24)) + (v.size() > 24 ? "...'" : "'") + " is refused: " + why,
               false;
      out.road = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      out.screenshot = v;
    } else if (a == "--script") {
      if (!value(v)) return false;
      out.script = v;
    } else if (a == "--debug-view") {
      out.debugView = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      // Split at the first 'x': "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3", which
      // is no number. The test for a missing 'x' comes first, before the position is used to cut
      // the text.
      const size_t x = v.find('x');
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), out.width) ||
          !ParseNumber(v.substr(x + 1), out.height) || out.width < 64 || out.height < 64 || out.width > kMaxSide ||
          out.height > kMaxSide)
        return error = "--size needs WIDTHxHEIGHT from 64x64 to " + std::to_string(kMaxSide) + "x" +
                       std::to_string(kMaxSide) + ", got '" + std::string(v) + "'",
               false;
      out.sizeGiven = true;
    } else {
      error = "unknown option '" + std::string(a) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace eng
