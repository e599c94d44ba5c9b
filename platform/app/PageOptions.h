#pragma once
// The web page's query options (?seed=7&levels=1&autoplay=1&headless=1) as the game's command-line options.
#include <string>
#include <string_view>

#include "platform/app/Options.h"

namespace eng {

// "%41" and "+" decoded as a query string has them; a broken escape stays as it is.
std::string PercentDecode(std::string_view s);

// Fills `out` from the page's query by the command line's rules: "key=value" is "--key value", and a flag is
// "--key" when its value is empty, "1" or "true". Keys that are not the game's are logged and ignored (links
// carry their own). `pageOrigin` is the page's own origin ("https://game.example"): a link can be made by
// anybody, so "remote-config" is only taken on the page's own site (an absolute URL there or a path starting
// with "/"); any other is logged and ignored, and the game keeps the configuration service of its settings.
bool ParseQueryOptions(const std::string& query, const std::string& pageOrigin, Options& out, std::string& error);

}  // namespace eng
