#pragma once
// The first ad network's a rewarded ad: a full-screen ad the player is meant to watch to the end.
#include <string>

#include "platform/adkit/FullScreenAd.h"

namespace eng {

class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string adUnitId);
};

}  // namespace eng
