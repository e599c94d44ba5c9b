#pragma once
// How the device reaches the internet. A desktop cannot tell a working uplink from a dead one without
// traffic, and a wrong "not reachable" would hold back everything that waits for the network for the whole
// run, so the desktop reports a local network unless told otherwise (tests, --offline).
#include <string_view>

namespace eng {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
 public:
  // Safe from any thread.
  static NetworkReachability InternetReachability();
  static bool IsReachable() { return InternetReachability() != NetworkReachability::NotReachable; }

  // Pins the answer until ClearForced.
  static void Force(NetworkReachability value);
  static void ClearForced();
  static bool IsForced();

  static std::string_view Name(NetworkReachability value);
};

}  // namespace eng
