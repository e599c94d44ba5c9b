#pragma once
// The primary pointer as a frontend collects it from window or page events.
#include <deque>

namespace eng {

// Pointer changes arrive between frames; a press and release within one frame must still reach the game as
// two frames, so the states are queued and fed one per frame. A move after a press still waiting keeps the
// press where it was and queues a frame held at the new place, so a quick drag over a slow frame still
// drags: the game sees where it started and where it went.
class PointerQueue {
 public:
  void Press(float x, float y) { Push(true, x, y, true); }
  void Release(float x, float y) { Push(false, x, y, true); }
  void Move(float x, float y) {
    _x = x;
    _y = y;
    if (_queue.empty()) return;
    State& last = _queue.back();
    if (last.down && last.edge) {
      Push(true, x, y, false);
      return;
    }
    last.x = x;
    last.y = y;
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
    bool edge;  // a press or a release (kept where it happened), not a move
  };
  void Push(bool down, float x, float y, bool edge) {
    _x = x;
    _y = y;
    _queue.push_back(State{down, x, y, edge});
  }
  std::deque<State> _queue;
  bool _down = false;
  float _x = 0, _y = 0;
};

}  // namespace eng
