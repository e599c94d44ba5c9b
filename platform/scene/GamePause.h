#pragma once
// The player's pause. While the game is paused its time stands still (dt 0, game time kept), and of the frame
// only the pointer and the pages' controls run, so the pause page can be pressed and nothing else moves;
// resuming goes on with the same run, frame for frame. A full-screen cover (an ad) takes precedence.
//
// The frontends pass on what a player does to leave: the back action (Escape, the browser's back, a phone's
// back key) and going away (the window losing focus, the page hidden). The game's handler says whether it
// took a back press; one it did not take is the frontend's to act on (the desktop window then closes).
// Main thread only.
#include <functional>

#include "platform/core/Lifetime.h"

namespace eng {

class GamePause {
 public:
  enum class Request { Back, Away };
  using Handler = std::function<bool(Request)>;

  static bool paused();
  static void Set(bool on);

  // One handler at a time (the last set); it lives as long as `owner`.
  static void SetHandler(const Lifetime& owner, Handler handler);
  // False when nobody took the request.
  static bool Ask(Request request);
  static void Reset();
};

}  // namespace eng
