#pragma once
// Keeps the started routines and the delayed calls of every component and resumes them in step 6 of the
// frame. Routines are indexed by owner, so stopping an owner's routines (as destroying it does) costs what
// that owner started, not what the whole scene runs.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/routine/Routine.h"

namespace eng {

class Component;

class RoutineScheduler {
 public:
  ~RoutineScheduler();
  RoutineHandle Start(Component& owner, Routine routine);
  // Belongs to its owner like a routine: Stop and StopAll end it, and so do destroying and deactivating.
  RoutineHandle StartTimer(Component& owner, float seconds, TimerStep step);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  int RunningCount(const Component& owner) const;
  int count() const;

  void Invoke(Component& owner, std::string_view operation, float delaySeconds);
  void CancelInvoke(const Component& owner, std::string_view operation);  // empty name: all
  bool IsInvoking(const Component& owner, std::string_view operation) const;

  // Frame step 6.
  void Step();
  // Ends every routine at once (runtime shutdown).
  void Clear();

 private:
  // What a routine waits for is copied out of its frame whenever it suspends, so that the frame's walk over
  // thousands of waiting routines reads this list only, not each routine's frame on the heap.
  struct Wait {
    WaitKind kind = WaitKind::None;
    double start = 0.0;
    double seconds = 0.0;
    long long frame = 0;
  };
  // A routine (handle) or a timer (step); neither once it ended.
  struct Entry {
    int id;
    Routine::Handle handle;
    TimerStep step;
    const Component* owner;
    Lifetime ownerLife;
    Wait wait;
  };
  struct Delayed {
    const Component* owner;
    Lifetime ownerLife;
    std::string operation;
    double start;
    double delay;
    long long frame;
    bool cancelled;
  };
  static Wait WaitOf(Routine::Handle h);
  static Wait WaitFor(float seconds);
  static bool Live(const Entry& e) { return e.handle || e.step; }
  RoutineHandle Add(Component& owner, Routine::Handle handle, TimerStep step, const Wait& wait);
  // Runs the routine or timer of _entries[index] once; false when it has ended.
  bool Resume(size_t index);
  static bool TimeMayBeUp(const Wait& w);
  static bool Ready(const Entry& e);
  void Kill(Entry& e);
  Entry* FindEntry(int id);  // _entries is ordered by id
  void Forget(const Entry& e);

  // Per owner: the ids of its entries still in _entries, and how many of _delayed are its.
  struct OwnerWork {
    std::vector<int> routines;
    int delayed = 0;
  };

  std::vector<Entry> _entries;
  std::vector<Delayed> _delayed;
  std::unordered_map<const Component*, OwnerWork> _byOwner;
  int _nextId = 0;
  int _running = 0;  // id of the routine being resumed now, 0 when none
  bool _runningStopped = false;
};

}  // namespace eng
