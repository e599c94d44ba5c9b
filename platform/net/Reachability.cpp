/*
 * Answers from one atomic integer: it holds the forced value, or kNotForced when nothing is
 * pinned, and then a local network is reported.
 */
#include "platform/net/Reachability.h"

#include <atomic>

namespace eng {
namespace {
// Lies outside the enum, whose values run from 0 to 2.
constexpr int kNotForced = -1;
std::atomic<int> g_forced{kNotForced};
}  // namespace

NetworkReachability Reachability::InternetReachability() {
  // Read once, so a ClearForced between the test and the cast cannot turn -1 into an answer.
  const int forced = g_forced.load();
  if (forced != kNotForced) return static_cast<NetworkReachability>(forced);
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Reachability::Force(NetworkReachability value) { g_forced.store(static_cast<int>(value)); }
void Reachability::ClearForced() { g_forced.store(kNotForced); }
bool Reachability::IsForced() { return g_forced.load() != kNotForced; }

std::string_view Reachability::Name(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

}  // namespace eng
