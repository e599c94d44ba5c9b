#include "platform/app/PageOptions.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ShortCode.h"

namespace eng {

namespace {

// The URL a page's "remote-config" may name: on the page's own origin, or empty when it is not.
std::string SameSiteUrl(const std::string& value, const std::string& pageOrigin) {
  // A page opened from a file has the opaque origin "null": nothing is its own site.
  if (pageOrigin.empty() || pageOrigin == "null") return "";
  // "/config.json" on the page's site; "//host/x" is another host with the page's scheme.
  if (!value.empty() && value[0] == '/') return value.size() > 1 && value[1] == '/' ? "" : pageOrigin + value;
  if (value.compare(0, pageOrigin.size(), pageOrigin) != 0) return "";
  // "https://game.example.other.net" starts with "https://game.example" and is another host.
  if (value.size() == pageOrigin.size()) return value;
  const char next = value[pageOrigin.size()];
  return next == '/' || next == '?' || next == '#' ? value : "";
}

}  // namespace

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool ParseQueryOptions(const std::string& query, const std::string& pageOrigin, Options& out, std::string& error) {
  static const char* const kFlags[] = {"headless", "autoplay", "offline"};
  static const char* const kValues[] = {"seed", "levels", "frames", "dt", "scene", "road"};
  std::vector<std::string> args{"throng"};
  size_t at = 0;
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string_view part(query.data() + at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    const std::string key = PercentDecode(part.substr(0, eq));
    const std::string value = eq == std::string_view::npos ? "" : PercentDecode(part.substr(eq + 1));
    bool known = false;
    for (const char* f : kFlags) {
      if (key != f) continue;
      known = true;
      if (value.empty() || value == "1" || value == "true")
        args.push_back("--" + key);
      else if (value != "0" && value != "false")
        return error = "the page option " + key + " takes 1 or 0, got '" + value + "'", false;
    }
    if (key == "road") {
      uint64_t code = 0;
      std::string why;
      known = true;
      if (!ShortCode::Decode(value, code, why)) {
        Log::Warning("the page's road code is refused: " + why + "; a new road is played");
        continue;
      }
    }
    if (key == "remote-config") {
      known = true;
      const std::string url = SameSiteUrl(value, pageOrigin);
      if (url.empty()) {
        Log::Warning("the page option remote-config names '" + value + "', which is not on the page's own site (" +
                     pageOrigin + "); the game's own configuration service is used");
        continue;
      }
      args.push_back("--remote-config");
      args.push_back(url);
    }
    for (const char* v : kValues) {
      if (key != v) continue;
      known = true;
      args.push_back("--" + key);
      args.push_back(value);
    }
    // Links often carry parameters of their own; they are not the game's.
    if (!known) Log::Warning("page option '" + key + "' is not the game's; ignored");
  }
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

}  // namespace eng
