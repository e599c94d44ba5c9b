#pragma once
// The game in a browser page (Emscripten): a WebGL2 canvas filling the page, touch and mouse as the pointer,
// the page's visibility pausing the game, the browser's local storage holding the settings.
#include <string>

#include "platform/app/Options.h"

namespace eng {

// Reads the page's query options, starts the game and returns; the browser runs every frame after that.
int RunWebPage();
// The page's query (?seed=7&levels=1&autoplay=1&headless=1) as command-line options, checked by the same
// rules: "key=value" is "--key value", and a flag is "--key" when its value is empty, "1" or "true".
bool ParseQueryOptions(const std::string& query, Options& out, std::string& error);

}  // namespace eng
