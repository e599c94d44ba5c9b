#pragma once
// A player stand-in for headless runs: it looks at what a player sees on the road ahead (obstacles,
// recruits, weapon pickups, enemies), picks a lane, and drags the pointer to get there. It reads positions
// only and steers through the same pointer input a person uses.
#include "platform/core/Math.h"

class AutoplayBot {
 public:
  // Feeds this frame's pointer state. `active` is false on pages (nothing is fed then).
  void Steer();
  void Release();
  // The lane the bot is heading for (the crowd's local x), for tests and the log.
  float targetX() const { return _targetX; }

  static constexpr float kLookAhead = 28.0f;
  // A person looks at the road a few times a second, not every frame.
  static constexpr float kLookInterval = 0.05f;
  // How fast the hand sweeps across the screen, in screen widths per second of game time, so the bot steers
  // the same at any frame rate and on any screen (30 pixels a frame on a 540-pixel screen at 60 a second).
  static constexpr float kHandSpeed = 10.0f / 3.0f;

 private:
  float ChooseTarget(float currentX) const;

  bool _held = false;
  float _pointerX = 270.0f;
  float _targetX = 0.0f;
  float _untilNextLook = 0.0f;
  float _lastFrameTime = 0.0f;
};
