#pragma once
// Keeps the started routines and the delayed calls of every component and resumes them in step 6 of the
// frame. A routine waiting for time sits in a heap by the time it is due, so a frame reads only the ones
// that fall due, not the thousands of bullets' timers still waiting; the few that wait for the next frame or
// a condition are read every frame. Each owner links its own routines, so stopping them (as destroying or
// deactivating it does) costs what that owner started, not what the whole scene runs.
#include <cstdint>
#include <string>
#include <string_view>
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

  // Frame step 6: what is due resumes in the order it was started.
  void Step();
  // Ends every routine at once (runtime shutdown).
  void Clear();

 private:
  // What a routine waits for is copied out of its frame whenever it suspends, so that deciding whether it
  // is due never reads its frame on the heap.
  struct Wait {
    WaitKind kind = WaitKind::None;
    double start = 0.0;
    double seconds = 0.0;
    long long frame = 0;
  };
  // A routine (handle) or a timer (step) in a slot of _slots; neither once it ended. `id` is the start
  // order (0: a free slot), which is also the order routines due in one frame resume in.
  struct Entry {
    int64_t id = 0;
    Routine::Handle handle;
    TimerStep step = nullptr;
    const Component* owner = nullptr;
    Lifetime ownerLife;
    Wait wait;
    int32_t prevOfOwner = -1, nextOfOwner = -1;  // the owner's list of its own slots
    bool polled = false;                         // waits for something other than time: listed in _polled
  };
  // A slot as one of the waiting lists holds it; stale once the slot's id differs.
  struct Waiting {
    int64_t id;
    int32_t slot;
  };
  struct Due {
    double due;
    int64_t id;
    int32_t slot;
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
  static bool SecondsUp(const Wait& w);
  static bool Ready(const Entry& e);
  // The heap's order, soonest first (a type, not a function, so the heap's compares are inlined).
  struct DueLater {
    bool operator()(const Due& a, const Due& b) const { return a.due != b.due ? a.due > b.due : a.id > b.id; }
  };
  bool Current(const Waiting& w) const { return _slots[size_t(w.slot)].id == w.id && Live(_slots[size_t(w.slot)]); }
  RoutineHandle Add(Component& owner, Routine::Handle handle, TimerStep step, const Wait& wait);
  // Files the slot's entry under what it now waits for: the heap, or the polled list (`moved`: it comes
  // from the heap during a step, so it is merged into the list in start order once the step is over).
  void FileWait(int32_t slot, bool moved);
  // Runs the routine or timer of a slot once; false when it has ended.
  bool Resume(int32_t slot);
  // Steps the waiting entry of a slot: ends it when its owner is gone, resumes it when ready.
  void Visit(int32_t slot, bool fromHeap);
  void Kill(int32_t slot);
  void Release(int32_t slot);  // frees the slot and takes it off its owner's list
  void TidyPolled();

  std::vector<Entry> _slots;
  std::vector<int32_t> _freeSlots;
  std::vector<Due> _heap;             // time waits, soonest first
  std::vector<Waiting> _polled;       // other waits, in start order
  std::vector<Waiting> _polledMoved;  // come from the heap in this step
  std::vector<Due> _dueNow, _notYet;  // Step's working lists, kept for their room
  bool _polledStale = false;
  std::vector<Delayed> _delayed;
  int64_t _nextId = 0;
  int32_t _running = -1;  // slot of the routine being resumed now, -1 when none
  bool _runningStopped = false;
};

}  // namespace eng
