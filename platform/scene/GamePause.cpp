/*
 * Keeps one process-wide pause flag and one handler for leave requests; Set changes the flag, and
 * Ask passes a request on while the handler's owner lives.
 */
#include "platform/scene/GamePause.h"

#include <memory>

#include "platform/core/Log.h"

namespace eng {
namespace {
struct PauseState {
  bool paused = false;
  std::weak_ptr<LifeToken> owner;
  GamePause::Handler handler;
};
PauseState& P() {
  static PauseState p;
  return p;
}
}  // namespace

bool GamePause::paused() { return P().paused; }

void GamePause::Set(bool on) {
  if (P().paused == on) return;
  P().paused = on;
  Log::Info(on ? "game paused" : "game resumed");
}

void GamePause::SetHandler(const Lifetime& owner, Handler handler) {
  P().owner = owner;
  P().handler = std::move(handler);
}

bool GamePause::Ask(Request request) {
  // The lock proves only that the token exists, not its owner, so the alive flag is checked as
  // well.
  const Lifetime owner = P().owner.lock();
  if (!owner || !owner->alive || !P().handler) return false;
  const Handler handler = P().handler;  // the handler may replace itself
  return handler(request);
}

void GamePause::Reset() { P() = PauseState{}; }

}  // namespace eng
