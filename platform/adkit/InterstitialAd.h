#pragma once
// The first ad network's an interstitial: a full-screen ad the player closes.
#include <string>

#include "platform/adkit/FullScreenAd.h"

namespace eng {

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
};

}  // namespace eng
