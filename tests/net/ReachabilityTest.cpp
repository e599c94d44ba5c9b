/*
 * Checks that a forced network state overrides the desktop default, is seen by a thread other than
 * the one that set it, and gives way to the default once cleared.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <thread>

using eng::NetworkReachability;
using eng::Reachability;

namespace {

TEST(ReachabilityTest, DesktopIsReachableUntilForcedAndForcingHoldsOnEveryThread) {
  Reachability::ClearForced();
  EXPECT_TRUE(Reachability::IsReachable());
  EXPECT_FALSE(Reachability::IsForced());

  for (const auto forced : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                            NetworkReachability::ReachableViaLocalAreaNetwork}) {
    SCOPED_TRACE(std::string(Reachability::Name(forced)));
    Reachability::Force(forced);
    NetworkReachability seen{};
    // Reading from a new thread would expose a forced value held per thread; join makes seen ready
    // to read.
    std::thread([&] { seen = Reachability::InternetReachability(); }).join();
    EXPECT_EQ(seen, forced);
    EXPECT_EQ(Reachability::IsReachable(), forced != NetworkReachability::NotReachable);
  }
  Reachability::ClearForced();
  EXPECT_EQ(Reachability::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
