#include "platform/core/Haptics.h"

#include <algorithm>

namespace eng {
namespace {
struct HapticsState {
  std::function<void(int)> handler;
  long long pulses = 0;
};
HapticsState& H() {
  static HapticsState h;
  return h;
}
}  // namespace

void Haptics::SetHandler(std::function<void(int)> handler) { H().handler = std::move(handler); }

void Haptics::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  ++H().pulses;
  // A designer's slip must not hold a phone buzzing for minutes.
  if (H().handler) H().handler(std::min(milliseconds, 1000));
}

long long Haptics::pulses() { return H().pulses; }

}  // namespace eng
