/*
 * Fixes the format to interstitial; FullScreenAd does all the work.
 */
#include "platform/adkit/InterstitialAd.h"

namespace eng {

InterstitialAd::InterstitialAd(std::string adUnitId) : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}

}  // namespace eng
