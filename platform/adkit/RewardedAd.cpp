/*
 * Fixes the format to rewarded; FullScreenAd does all the work.
 */
#include "platform/adkit/RewardedAd.h"

namespace eng {

RewardedAd::RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}

}  // namespace eng
