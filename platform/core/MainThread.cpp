/*
 * Posts gather in one mutex-guarded queue until a drain takes the whole batch and runs it.
 */
#include "platform/core/MainThread.h"

#include <deque>
#include <mutex>

namespace eng {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> q;
  return q;
}
}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(Mutex());
  Queue().push_back(std::move(work));
}

int MainThread::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Swapping out the batch lets its work run unlocked, so a callback can call Post without
    // deadlock; that post waits for the next Drain.
    batch.swap(Queue());
  }
  for (auto& w : batch) w();
  return static_cast<int>(batch.size());
}

int MainThread::Pending() {
  std::lock_guard<std::mutex> lock(Mutex());
  return static_cast<int>(Queue().size());
}

}  // namespace eng
