#pragma once
// A platform's own text entry, where it has one (the browser's prompt, which brings up a phone's keyboard).
// The frontend that has one installs it; elsewhere the game shows its own entry and reads typed keys.
#include <functional>
#include <string>

namespace eng {

class TextPrompt {
 public:
  // Asks for a line of text; false when the player cancels.
  using Handler = std::function<bool(const std::string& question, const std::string& initial, std::string& answer)>;
  static void SetHandler(Handler handler);
  static bool Available();
  // False when there is no platform entry or the player cancelled.
  static bool Ask(const std::string& question, const std::string& initial, std::string& answer);
};

}  // namespace eng
