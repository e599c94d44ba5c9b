#pragma once
// The device's vibration. A frontend that has one (the web page, through the browser's vibration API) sets
// the handler; elsewhere (the desktop window, headless runs) a pulse is counted and nothing else happens.
#include <functional>

namespace eng {

class Haptics {
 public:
  static void SetHandler(std::function<void(int milliseconds)> handler);
  static void Vibrate(int milliseconds);
  // Pulses asked for since the start (tests, the page's status).
  static long long pulses();
};

}  // namespace eng
