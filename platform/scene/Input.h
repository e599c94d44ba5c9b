#pragma once
// The primary pointer as the game reads it: pressed, held and released this frame, and its position in
// screen pixels (origin bottom-left, as the game's maths expects). Frontends feed the raw state once per
// frame; the frame derives the edges in its input step.
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace eng {

// The pointer's edges in one frame.
struct PointerEdges {
  bool pressed = false;
  bool held = false;
  bool released = false;
  Vec3 position{0.0f};
};

// The editing keys a text entry needs beside the typed text itself.
enum class Key { Return, Backspace };

class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec3 mousePosition();

  // Frontends and scripted tests: the raw pointer state for the coming frame.
  static void Feed(bool down, float x, float y);
  // Frame driver: derives this frame's edges from the fed state.
  static void BeginFrame();
  // Frame driver, while something covers the screen: the edges for the cover, not the game. A press made
  // under a cover stays the cover's until it is released; the game sees a pointer it held let go.
  static PointerEdges BeginCoveredFrame();
  static void Reset();

  // Text typed since the last frame (UTF-8), for text entries; empty under a cover.
  static const std::string& inputString();
  static bool GetKeyDown(Key key);
  // Frontends: typed text and editing keys, delivered to the next frame.
  static void FeedText(std::string_view utf8);
  static void FeedKey(Key key);
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

}  // namespace eng
