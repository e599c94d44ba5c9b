#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Component.h"

namespace eng {

namespace {
// Game time is summed frame by frame; allow for the rounding of that sum.
constexpr double kTimeTolerance = 1e-6;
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
  const int id = ++_nextId;
  _entries.push_back(Entry{id, handle, step, &owner, owner.GetLifetime(), wait});
  _byOwner[&owner].routines.push_back(id);
  ++owner._scheduled;
  return RoutineHandle{id};
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(int id) {
  const auto it =
      std::lower_bound(_entries.begin(), _entries.end(), id, [](const Entry& e, int v) { return e.id < v; });
  return it != _entries.end() && it->id == id ? &*it : nullptr;
}

// An entry leaves _entries: its owner's index drops it.
void RoutineScheduler::Forget(const Entry& e) {
  if (e.ownerLife->alive) --const_cast<Component*>(e.owner)->_scheduled;
  const auto it = _byOwner.find(e.owner);
  if (it == _byOwner.end()) return;
  std::vector<int>& ids = it->second.routines;
  if (const auto at = std::find(ids.begin(), ids.end(), e.id); at != ids.end()) {
    *at = ids.back();
    ids.pop_back();
  }
  if (ids.empty() && it->second.delayed == 0) _byOwner.erase(it);
}

void RoutineScheduler::Kill(Entry& e) {
  if (!Live(e)) return;
  if (e.id == _running) {
    _runningStopped = true;  // ended once it suspends (or its timer step returns)
    return;
  }
  if (e.handle) e.handle.destroy();
  e.handle = nullptr;
  e.step = nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  if (Entry* e = FindEntry(handle.id)) Kill(*e);
}

void RoutineScheduler::StopAll(const Component& owner) {
  if (owner._scheduled == 0) return;
  const auto it = _byOwner.find(&owner);
  if (it == _byOwner.end()) return;
  for (int id : it->second.routines)
    if (Entry* e = FindEntry(id); e && e->owner == &owner) Kill(*e);
}

int RoutineScheduler::RunningCount(const Component& owner) const {
  if (owner._scheduled == 0) return 0;
  const auto it = _byOwner.find(&owner);
  if (it == _byOwner.end()) return 0;
  int n = 0;
  for (int id : it->second.routines) {
    const auto e =
        std::lower_bound(_entries.begin(), _entries.end(), id, [](const Entry& x, int v) { return x.id < v; });
    if (e == _entries.end() || e->id != id || e->owner != &owner) continue;
    n += (Live(*e) && !(e->id == _running && _runningStopped)) ? 1 : 0;
  }
  return n;
}

int RoutineScheduler::count() const {
  int n = 0;
  for (const auto& e : _entries) n += Live(e) ? 1 : 0;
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
  ++_byOwner[&owner].delayed;
  ++owner._scheduled;
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view operation) {
  if (owner._scheduled == 0) return;
  const auto it = _byOwner.find(&owner);
  if (it == _byOwner.end() || it->second.delayed == 0) return;  // nothing of its own to look for
  for (auto& d : _delayed)
    if (d.owner == &owner && (operation.empty() || d.operation == operation)) d.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view operation) const {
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

bool RoutineScheduler::TimeMayBeUp(const Wait& w) {
  return w.kind != WaitKind::Seconds || Time::timeAsDouble() - w.start + kTimeTolerance >= w.seconds;
}

bool RoutineScheduler::Ready(const Entry& e) {
  const Wait& w = e.wait;
  if (Time::frameCount() <= w.frame) return false;  // never in the frame that suspended it
  switch (w.kind) {
    case WaitKind::Seconds:
      return Time::timeAsDouble() - w.start + kTimeTolerance >= w.seconds;
    case WaitKind::Until: {
      const Routine::promise_type& p = e.handle.promise();
      return !p.until || p.until();
    }
    default:
      return true;
  }
}

void RoutineScheduler::Step() {
  // Routines started or invokes added during this step wait for the next frame (their frame stamp says so).
  const size_t count = _entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (!Live(_entries[i])) continue;
    // A wait for time that is not over is settled from the list alone. An owner that dies stops its
    // routines itself, so its life is looked at only for a routine about to run.
    if (!TimeMayBeUp(_entries[i].wait)) continue;
    if (!_entries[i].ownerLife->alive) {
      Kill(_entries[i]);
      continue;
    }
    if (!Ready(_entries[i])) continue;
    if (!Resume(i)) {
      _entries[i].handle = nullptr;
      _entries[i].step = nullptr;
    }
  }
  std::erase_if(_entries, [this](const Entry& e) {
    if (Live(e)) return false;
    Forget(e);
    return true;
  });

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
  std::erase_if(_delayed, [this](const Delayed& d) {
    if (!d.cancelled) return false;
    if (d.ownerLife->alive) --const_cast<Component*>(d.owner)->_scheduled;
    if (const auto it = _byOwner.find(d.owner); it != _byOwner.end()) {
      --it->second.delayed;
      if (it->second.delayed == 0 && it->second.routines.empty()) _byOwner.erase(it);
    }
    return true;
  });
}

bool RoutineScheduler::Resume(size_t index) {
  // Copied out: _entries may grow (and move) while the code runs; the entry keeps its index.
  Routine::Handle h = _entries[index].handle;
  const TimerStep step = _entries[index].step;
  Component& owner = *const_cast<Component*>(_entries[index].owner);
  _running = _entries[index].id;
  _runningStopped = false;
  float again = -1.0f;
  if (h)
    h.resume();
  else
    again = step(owner);
  _running = 0;
  const bool stopped = _runningStopped;
  _runningStopped = false;
  Entry& e = _entries[index];
  if (h) {
    if (stopped || h.done()) {
      h.destroy();
      return false;
    }
    e.wait = WaitOf(h);
    return true;
  }
  if (stopped || again < 0.0f) return false;
  e.wait = WaitFor(again);
  return true;
}

void RoutineScheduler::Clear() {
  for (auto& e : _entries) {
    if (e.handle) e.handle.destroy();
    e.handle = nullptr;
    e.step = nullptr;
    if (e.ownerLife->alive) --const_cast<Component*>(e.owner)->_scheduled;
  }
  for (const Delayed& d : _delayed)
    if (d.ownerLife->alive) --const_cast<Component*>(d.owner)->_scheduled;
  _entries.clear();
  _delayed.clear();
  _byOwner.clear();
}

}  // namespace eng
