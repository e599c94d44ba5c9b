#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Component.h"

namespace eng {

namespace {
// Game time is summed frame by frame; allow for the rounding of that sum.
constexpr double kTimeTolerance = 1e-6;
// The heap orders by start + seconds, which may round differently from the due test itself: take out a
// little more than is due and put back what the test refuses.
constexpr double kHeapSlack = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (h.done()) {  // finished before its first wait
    h.destroy();
    return {};
  }
  return Add(owner, h, nullptr, WaitOf(h));
}

RoutineHandle RoutineScheduler::StartTimer(Component& owner, float seconds, TimerStep step) {
  if (!step) return {};
  return Add(owner, nullptr, step, WaitFor(seconds));
}

RoutineHandle RoutineScheduler::Add(Component& owner, Routine::Handle handle, TimerStep step, const Wait& wait) {
  int32_t slot;
  if (!_freeSlots.empty()) {
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    slot = static_cast<int32_t>(_slots.size());
    _slots.emplace_back();
  }
  Entry& e = _slots[size_t(slot)];
  e.id = ++_nextId;
  e.handle = handle;
  e.step = step;
  e.owner = &owner;
  e.ownerLife = owner.GetLifetime();
  e.wait = wait;
  e.polled = false;
  e.prevOfOwner = -1;
  e.nextOfOwner = owner._firstRoutine;
  if (e.nextOfOwner >= 0) _slots[size_t(e.nextOfOwner)].prevOfOwner = slot;
  owner._firstRoutine = slot;
  FileWait(slot, false);
  return RoutineHandle{e.id, slot};
}

void RoutineScheduler::FileWait(int32_t slot, bool moved) {
  Entry& e = _slots[size_t(slot)];
  if (e.wait.kind == WaitKind::Seconds) {
    if (e.polled) _polledStale = true;  // its place in the polled list is dropped after the step
    e.polled = false;
    _heap.push_back(Due{e.wait.start + e.wait.seconds, e.id, slot});
    std::push_heap(_heap.begin(), _heap.end(), DueLater{});
    return;
  }
  if (e.polled) return;  // listed already
  e.polled = true;
  // A new routine has the latest start, so appending keeps the list in start order.
  (moved ? _polledMoved : _polled).push_back(Waiting{e.id, slot});
}

void RoutineScheduler::Release(int32_t slot) {
  Entry& e = _slots[size_t(slot)];
  const bool ownerAlive = e.ownerLife && e.ownerLife->alive;
  if (e.prevOfOwner >= 0)
    _slots[size_t(e.prevOfOwner)].nextOfOwner = e.nextOfOwner;
  else if (ownerAlive)
    const_cast<Component*>(e.owner)->_firstRoutine = e.nextOfOwner;
  if (e.nextOfOwner >= 0) _slots[size_t(e.nextOfOwner)].prevOfOwner = e.prevOfOwner;
  if (e.polled) _polledStale = true;
  e = Entry{};
  _freeSlots.push_back(slot);
}

void RoutineScheduler::Kill(int32_t slot) {
  Entry& e = _slots[size_t(slot)];
  if (!Live(e)) return;
  if (slot == _running) {
    _runningStopped = true;  // ended once it suspends (or its timer step returns)
    return;
  }
  if (e.handle) e.handle.destroy();
  Release(slot);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle || handle.slot < 0 || size_t(handle.slot) >= _slots.size()) return;
  if (_slots[size_t(handle.slot)].id == handle.id) Kill(handle.slot);
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (int32_t s = owner._firstRoutine; s >= 0;) {
    const int32_t next = _slots[size_t(s)].nextOfOwner;
    Kill(s);
    s = next;
  }
}

int RoutineScheduler::RunningCount(const Component& owner) const {
  int n = 0;
  for (int32_t s = owner._firstRoutine; s >= 0; s = _slots[size_t(s)].nextOfOwner)
    n += (Live(_slots[size_t(s)]) && !(s == _running && _runningStopped)) ? 1 : 0;
  return n;
}

int RoutineScheduler::count() const {
  int n = 0;
  for (const auto& e : _slots) n += Live(e) ? 1 : 0;
  return n;
}

void RoutineScheduler::Invoke(Component& owner, std::string_view operation, float delaySeconds) {
  if (!owner.type().FindOperation(operation)) {
    Log::Error("Invoke: " + owner.type().name() + " on '" + owner.name() + "' has no operation named '" +
               std::string(operation) + "'");
    return;
  }
  _delayed.push_back(Delayed{&owner, owner.GetLifetime(), std::string(operation), Time::timeAsDouble(),
                             std::max(0.0, static_cast<double>(delaySeconds)), Time::frameCount(), false});
  ++owner._invokes;
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view operation) {
  if (owner._invokes == 0) return;  // nothing of its own to look for
  for (auto& d : _delayed)
    if (d.owner == &owner && (operation.empty() || d.operation == operation)) d.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view operation) const {
  if (owner._invokes == 0) return false;
  for (const auto& d : _delayed)
    if (!d.cancelled && d.owner == &owner && (operation.empty() || d.operation == operation) && d.ownerLife->alive)
      return true;
  return false;
}

RoutineScheduler::Wait RoutineScheduler::WaitOf(Routine::Handle h) {
  const Routine::promise_type& p = h.promise();
  return Wait{p.kind, p.start, p.seconds, p.frame};
}

// As WaitSeconds would record it.
RoutineScheduler::Wait RoutineScheduler::WaitFor(float seconds) {
  return Wait{WaitKind::Seconds, Time::timeAsDouble(), static_cast<double>(seconds), Time::frameCount()};
}

bool RoutineScheduler::SecondsUp(const Wait& w) {
  return Time::frameCount() > w.frame && Time::timeAsDouble() - w.start + kTimeTolerance >= w.seconds;
}

bool RoutineScheduler::Ready(const Entry& e) {
  const Wait& w = e.wait;
  if (Time::frameCount() <= w.frame) return false;  // never in the frame that suspended it
  switch (w.kind) {
    case WaitKind::Seconds:
      return SecondsUp(w);
    case WaitKind::Until: {
      const Routine::promise_type& p = e.handle.promise();
      return !p.until || p.until();
    }
    default:
      return true;
  }
}

void RoutineScheduler::Visit(int32_t slot, bool fromHeap) {
  Entry& e = _slots[size_t(slot)];
  // An owner that dies stops its routines itself; this only guards against one that did not.
  if (!e.ownerLife->alive) {
    Kill(slot);
    return;
  }
  if (!fromHeap && !Ready(e)) return;
  if (!Resume(slot)) {
    Entry& ended = _slots[size_t(slot)];
    if (ended.handle) ended.handle.destroy();
    Release(slot);
    return;
  }
  FileWait(slot, fromHeap);
}

void RoutineScheduler::Step() {
  // What is due now, taken out of the heap before anything runs: routines started or timers set during
  // this step wait for the next frame, as their frame stamp says anyway.
  const double now = Time::timeAsDouble();
  _dueNow.clear();
  _notYet.clear();
  while (!_heap.empty() && _heap.front().due <= now + kTimeTolerance + kHeapSlack) {
    std::pop_heap(_heap.begin(), _heap.end(), DueLater{});
    const Due d = _heap.back();
    _heap.pop_back();
    const Entry& e = _slots[size_t(d.slot)];
    if (e.id != d.id || !Live(e)) continue;  // ended meanwhile
    (SecondsUp(e.wait) ? _dueNow : _notYet).push_back(d);
  }
  std::sort(_dueNow.begin(), _dueNow.end(), [](const Due& a, const Due& b) { return a.id < b.id; });
  // Both lists in start order, walked as one; an entry may end or move before its turn comes.
  const size_t polledCount = _polled.size();
  size_t h = 0, p = 0;
  while (h < _dueNow.size() || p < polledCount) {
    const bool takeHeap = p >= polledCount || (h < _dueNow.size() && _dueNow[h].id < _polled[p].id);
    if (takeHeap) {
      const Due d = _dueNow[h++];
      if (_slots[size_t(d.slot)].id == d.id && Live(_slots[size_t(d.slot)])) Visit(d.slot, true);
    } else {
      const Waiting w = _polled[p++];
      if (Current(w) && _slots[size_t(w.slot)].polled) Visit(w.slot, false);
    }
  }
  for (const Due& d : _notYet) {
    _heap.push_back(d);
    std::push_heap(_heap.begin(), _heap.end(), DueLater{});
  }
  TidyPolled();

  const size_t delayedCount = _delayed.size();
  for (size_t i = 0; i < delayedCount; ++i) {
    Delayed& d = _delayed[i];
    if (d.cancelled || !d.ownerLife->alive) {
      d.cancelled = true;
      continue;
    }
    if (Time::frameCount() <= d.frame) continue;
    if (Time::timeAsDouble() - d.start + kTimeTolerance < d.delay) continue;
    d.cancelled = true;
    Component* owner = const_cast<Component*>(d.owner);
    const std::string op = d.operation;
    owner->CallOperation(op);  // may add delayed calls; `d` is not used after this
  }
  std::erase_if(_delayed, [](const Delayed& d) {
    if (!d.cancelled) return false;
    if (d.ownerLife->alive) --const_cast<Component*>(d.owner)->_invokes;
    return true;
  });
}

void RoutineScheduler::TidyPolled() {
  if (!_polledStale && _polledMoved.empty()) return;
  std::erase_if(_polled, [this](const Waiting& w) { return !Current(w) || !_slots[size_t(w.slot)].polled; });
  if (!_polledMoved.empty()) {
    std::sort(_polledMoved.begin(), _polledMoved.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    const auto middle = static_cast<std::ptrdiff_t>(_polled.size());
    _polled.insert(_polled.end(), _polledMoved.begin(), _polledMoved.end());
    std::inplace_merge(_polled.begin(), _polled.begin() + middle, _polled.end(),
                       [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    _polledMoved.clear();
  }
  _polledStale = false;
}

bool RoutineScheduler::Resume(int32_t slot) {
  // Copied out: _slots may grow (and move) while the code runs; the entry keeps its slot.
  Routine::Handle h = _slots[size_t(slot)].handle;
  const TimerStep step = _slots[size_t(slot)].step;
  Component& owner = *const_cast<Component*>(_slots[size_t(slot)].owner);
  _running = slot;
  _runningStopped = false;
  float again = -1.0f;
  if (h)
    h.resume();
  else
    again = step(owner);
  _running = -1;
  const bool stopped = _runningStopped;
  _runningStopped = false;
  Entry& e = _slots[size_t(slot)];
  if (h) {
    if (stopped || h.done()) return false;
    e.wait = WaitOf(h);
    return true;
  }
  if (stopped || again < 0.0f) return false;
  e.wait = WaitFor(again);
  return true;
}

void RoutineScheduler::Clear() {
  for (auto& e : _slots) {
    if (e.handle) e.handle.destroy();
    if (e.id != 0 && e.ownerLife && e.ownerLife->alive) const_cast<Component*>(e.owner)->_firstRoutine = -1;
  }
  for (const Delayed& d : _delayed)
    if (d.ownerLife->alive) const_cast<Component*>(d.owner)->_invokes = 0;
  _slots.clear();
  _freeSlots.clear();
  _heap.clear();
  _polled.clear();
  _polledMoved.clear();
  _polledStale = false;
  _delayed.clear();
}

}  // namespace eng
