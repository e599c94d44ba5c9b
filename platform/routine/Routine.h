#pragma once
// Stepped routines: C++20 coroutines that span frames.
//
//   Routine Crowd::Lock() {
//     pickUpacesse = false;          // runs inside StartRoutine
//     co_await WaitSeconds(2.0f);    // resumes on the first frame 2 s of game time later
//     pickUpacesse = true;
//   }
//   StartRoutine(Lock());
//
// A routine resumes in step 6 of a frame after the one in which it suspended. Member-function routines are
// safe because they end with their component's object; never write a routine as a capturing lambda.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace eng {

enum class WaitKind { None, Seconds, NextFrame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    double start = 0.0;
    double seconds = 0.0;
    long long frame = 0;
    std::function<bool()> until;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = _handle;
    _handle = nullptr;
    return h;
  }

 private:
  Handle _handle = nullptr;
};

class Component;

// A timer: a plain function called with its owner once its wait is over, in the same pass and order as the
// routines. It returns the seconds to wait before it is called again, or a negative number when it is done.
// It needs no coroutine frame, so a short-lived object (a bullet) waits at the cost of one list entry.
using TimerStep = float (*)(Component& owner);

// Identifies a started routine; 0 means none (a routine that finished inside StartRoutine).
struct RoutineHandle {
  int64_t id = 0;     // start order
  int32_t slot = -1;  // where the scheduler keeps it
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Awaitables.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}  // spelled out: not every compiler of ours makes one from ( )
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace eng
