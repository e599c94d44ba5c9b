#include "platform/data/JsonText.h"

#include <algorithm>

namespace eng {
namespace {

// The library's DOM builder with a depth count in front and the position of the first error kept.
class DepthLimitedSax {
 public:
  DepthLimitedSax(Json& root, int maxDepth) : _dom(root, false), _maxDepth(maxDepth) {}

  bool null() { return _dom.null(); }
  bool boolean(bool v) { return _dom.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return _dom.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return _dom.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return _dom.number_float(v, s); }
  bool string(Json::string_t& v) { return _dom.string(v); }
  bool binary(Json::binary_t& v) { return _dom.binary(v); }
  bool key(Json::string_t& v) { return _dom.key(v); }
  bool start_object(std::size_t n) { return Enter() && _dom.start_object(n); }
  bool end_object() {
    --_depth;
    return _dom.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && _dom.start_array(n); }
  bool end_array() {
    --_depth;
    return _dom.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    if (!_failed) {
      _failed = true;
      // `position` counts the characters read, the offending token included: point at its start.
      _position = token.size() < position ? position - token.size() : 0;
      _message = e.what();
    }
    return false;
  }

  bool failed() const { return _failed; }
  bool tooDeep() const { return _tooDeep; }
  std::size_t position() const { return _position; }
  const std::string& message() const { return _message; }

 private:
  bool Enter() {
    if (++_depth <= _maxDepth) return true;
    _tooDeep = true;
    _failed = true;
    _message = "values nested deeper than " + std::to_string(_maxDepth) + " levels";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> _dom;
  int _maxDepth;
  int _depth = 0;
  bool _failed = false;
  bool _tooDeep = false;
  std::size_t _position = 0;
  std::string _message;
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ...".
std::string PlainMessage(std::string m) {
  if (m.rfind("[json.exception.", 0) == 0) {
    const size_t close = m.find("] ");
    if (close != std::string::npos) m.erase(0, close + 2);
  }
  if (m.rfind("parse error", 0) == 0) {
    const size_t colon = m.find(": ");
    if (colon != std::string::npos) m.erase(0, colon + 2);
  }
  return JsonText::Excerpt(std::string_view(m), 160);
}

std::string LineAndColumn(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The first opening bracket deeper than `maxDepth` (its offset), scanning as a tokenizer would.
std::size_t DepthPosition(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

bool JsonText::Parse(std::string_view text, Json& out, std::string& error, int maxDepth) {
  Json root;
  DepthLimitedSax sax(root, maxDepth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax, Json::input_format_t::json, true, false);
  } catch (const Json::exception& e) {
    // Not expected from the SAX interface; kept so that no library change can abort the game.
    error = PlainMessage(e.what());
    return false;
  }
  if (ok && !sax.failed()) {
    out = std::move(root);
    return true;
  }
  const std::size_t at = sax.tooDeep() ? DepthPosition(text, maxDepth) : sax.position();
  error = LineAndColumn(text, at) + ": " + (sax.tooDeep() ? sax.message() : PlainMessage(sax.message()));
  return false;
}

std::string JsonText::Excerpt(std::string_view text, size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  return std::string(text.substr(0, maxChars)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string JsonText::Excerpt(const Json& value, size_t maxChars) {
  // A huge value is dumped once, then cut; its nesting is bounded by the parser.
  return Excerpt(std::string_view(value.dump(-1, ' ', false, Json::error_handler_t::replace)), maxChars);
}

}  // namespace eng
