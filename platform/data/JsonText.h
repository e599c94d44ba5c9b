#pragma once
// Parsing JSON that comes from outside the program (designer files, the settings file, a server's answer).
// Never throws: a syntax error, a number beyond the double range or nesting deeper than the limit comes back
// as a message with the line and column where it was found. Deep nesting is refused while parsing, so nothing
// that later walks the value (building objects, writing an error message) can run out of stack.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::json;

class JsonText {
 public:
  // Objects and arrays inside each other; the shipped data nests about a dozen deep.
  static constexpr int kMaxDepth = 100;

  // False with `error` = "line L, column C: what is wrong".
  static bool Parse(std::string_view text, Json& out, std::string& error, int maxDepth = kMaxDepth);

  // A value for an error message: its JSON text, cut to about `maxChars` with "..." when longer.
  static std::string Excerpt(const Json& value, size_t maxChars = 80);
  // The same for text.
  static std::string Excerpt(std::string_view text, size_t maxChars = 80);
};

}  // namespace eng
