/*
 * Keeps the settings text in the browser's local storage through one JavaScript function that
 * reads, writes or moves a key, chosen by an op number. Its answer comes back as a single string
 * whose first character gives the outcome, which Call splits off and the methods turn into a
 * status or an error. JavaScript exceptions are caught on that side and arrive as '!' answers.
 */
#include "platform/storage/WebStorageBackend.h"

#include <emscripten.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace eng {
namespace {

// Answers travel back as malloc'd UTF-8 strings: a leading '+' for a value, '-' for "no such key", '!' for a
// failure with its reason.
EM_JS(char*, WebStorageCall, (int op, const char* key, const char* value), {
  var result;
  try {
    // Inside the try because merely reading this property can throw when the browser denies
    // storage.
    var storage = window.localStorage;
    if (!storage) throw new Error("this browser has no local storage");
    var k = UTF8ToString(key);
    if (op === 0) {
      var v = storage.getItem(k);
      // The prefix tells a stored empty text, "+", from a missing key, "-".
      result = v === null ? "-" : "+" + v;
    } else if (op === 1) {
      storage.setItem(k, UTF8ToString(value));
      result = "+";
    } else {
      var old = storage.getItem(k);
      // For a move, value is the new key's name. The copy comes before the removal, so if setItem
      // throws on a full quota the old entry is still there.
      if (old !== null) storage.setItem(UTF8ToString(value), old);
      storage.removeItem(k);
      result = old === null ? "-" : "+";
    }
  } catch (e) {
    result = "!" + (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
  }
  var size = lengthBytesUTF8(result) + 1;
  var out = _malloc(size);
  stringToUTF8(result, out, size);
  return out;
});

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

// The answer's kind ('+', '-' or '!') and its text.
char Call(int op, const std::string& key, const std::string& value, std::string& text) {
  std::unique_ptr<char, FreeDeleter> answer(WebStorageCall(op, key.c_str(), value.c_str()));
  if (!answer || !answer.get()[0]) {
    text = "local storage gave no answer";
    return '!';
  }
  // Copied out here, since the buffer is freed when answer goes out of scope.
  text = answer.get() + 1;
  return answer.get()[0];
}

}  // namespace

std::string WebStorageBackend::Where() const { return "local storage \"" + _key + "\""; }

FileReadStatus WebStorageBackend::Load(std::string& text, std::string& error) {
  std::string answer;
  switch (Call(0, _key, "", answer)) {
    case '+': text = std::move(answer); return FileReadStatus::Ok;
    case '-': return FileReadStatus::Missing;
    default: error = answer; return FileReadStatus::Failed;
  }
}

bool WebStorageBackend::Store(const std::string& text, std::string& error) {
  std::string answer;
  if (Call(1, _key, text, answer) == '+') return true;
  error = answer;
  return false;
}

std::string WebStorageBackend::KeepBroken(std::string& error) {
  const std::string aside = _key + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string answer;
  switch (Call(2, _key, aside, answer)) {
    case '+': return "local storage \"" + aside + "\"";
    case '-': error = "nothing was stored"; return {};
    default: error = answer; return {};
  }
}

}  // namespace eng
