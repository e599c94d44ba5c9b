/*
 * Keeps one shared handler for text entry and passes each question to it; with none installed, Ask
 * returns false and leaves the answer untouched.
 */
#include "platform/ui/TextPrompt.h"

namespace eng {

namespace {
TextPrompt::Handler& Installed() {
  static TextPrompt::Handler handler;
  return handler;
}
}  // namespace

void TextPrompt::SetHandler(Handler handler) { Installed() = std::move(handler); }
bool TextPrompt::Available() { return static_cast<bool>(Installed()); }
bool TextPrompt::Ask(const std::string& question, const std::string& initial, std::string& answer) {
  return Installed() && Installed()(question, initial, answer);
}

}  // namespace eng
