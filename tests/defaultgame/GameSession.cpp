#include "GameSession.h"

// At -O1 under the sanitizers GCC sees uninitialised members in the regex library's own automaton code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

namespace eng::test {

bool ParseLevelLine(const std::string& text, LevelResult& result) {
  static const std::regex line(R"(level \d+: (won|lost) score=\d+ agents=\d+ seconds=([0-9.]+))");
  std::smatch m;
  result = LevelResult{false, 0.0, text};
  if (!std::regex_match(text, m, line)) return false;
  result.won = m[1] == "won";
  result.seconds = std::stod(m[2]);
  return true;
}

}  // namespace eng::test
