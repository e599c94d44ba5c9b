#pragma once
// Work finished on a background thread (an HTTP answer, a decoded file) is handed to the game through this
// queue; the frame drains it on the main thread, so game code never sees another thread.
#include <functional>

namespace eng {

class MainThread {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> work);
  // Main thread only: runs everything posted so far, in posting order. Returns how many ran.
  static int Drain();
  // Number of posts waiting.
  static int Pending();
};

}  // namespace eng
