#pragma once
// The primary pointer as a frontend collects it from window or page events.
#include <deque>

namespace eng {

// Pointer changes arrive between frames; a press and release within one frame must still reach the game as
// two frames, so the states are queued and fed one per frame.
class PointerQueue {
 public:
  void Press(float x, float y) { Push(true, x, y); }
  void Release(float x, float y) { Push(false, x, y); }
  void Move(float x, float y) {
    _x = x;
    _y = y;
    if (!_queue.empty()) {
      _queue.back().x = x;
      _queue.back().y = y;
    }
  }
  // The next state, in pixels (bottom-left origin).
  void Next(bool& down, float& x, float& y) {
    if (!_queue.empty()) {
      const State s = _queue.front();
      _queue.pop_front();
      _down = s.down;
      down = s.down;
      x = s.x;
      y = s.y;
      return;
    }
    down = _down;
    x = _x;
    y = _y;
  }
  void Clear() {
    _queue.clear();
    _down = false;
  }

 private:
  struct State {
    bool down;
    float x, y;
  };
  void Push(bool down, float x, float y) {
    _x = x;
    _y = y;
    _queue.push_back(State{down, x, y});
  }
  std::deque<State> _queue;
  bool _down = false;
  float _x = 0, _y = 0;
};

}  // namespace eng
