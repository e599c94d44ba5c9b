#pragma once
// The game in a browser page (Emscripten): a WebGL2 canvas filling the page, touch and mouse as the pointer,
// the page's visibility pausing the game, the browser's local storage holding the settings.

namespace eng {

// Reads the page's query options, starts the game and returns; the browser runs every frame after that.
int RunWebPage();

}  // namespace eng
