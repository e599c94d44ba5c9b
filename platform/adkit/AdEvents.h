#pragma once
// Events of the first ad network's ad objects. Handlers get the sender (which ad) and the event's details.
#include <string>

#include "platform/adkit/AdKitSim.h"
#include "platform/core/Event.h"

namespace eng {

struct AdEventSender {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
};

struct AdEventArgs {
  std::string message;  // why a load failed; empty for the other events
};

using AdEvent = Event<const AdEventSender&, const AdEventArgs&>;

}  // namespace eng
