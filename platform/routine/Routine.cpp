/*
 * Frees the coroutine frame a Routine still owns, and at each co_await writes the wait into the
 * promise, where the scheduler reads it to decide when to resume.
 */
#include "platform/routine/Routine.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
  // The game never throws; an exception escaping a routine is a programming error.
  Log::Error("a stepped routine ended with an exception");
  std::abort();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // Overwriting the handle first would leak the frame it owns.
    if (_handle) _handle.destroy();
    _handle = other._handle;
    other._handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.kind = WaitKind::Seconds;
  p.start = Time::timeAsDouble();
  p.seconds = seconds;
  // Ready needs a later frame than this one, so even WaitSeconds(0) resumes no sooner than the
  // next frame.
  p.frame = Time::frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.kind = WaitKind::NextFrame;
  p.frame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.kind = WaitKind::Until;
  p.until = condition;
  p.frame = Time::frameCount();
}

}  // namespace eng

