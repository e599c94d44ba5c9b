/*
 * Holds a single rewarded ad object and replaces it whole for each load. The close event drives
 * the cycle: an ad that closes asks for its successor, and Show() asks for one when none is
 * loaded.
 */
#include "ads/RequestRewardeAds.h"

#include "platform/core/Log.h"

AdsGameMobile::RequestRewardeAds::RequestRewardeAds(std::string adUnitId) : adUnitId(std::move(adUnitId)) {
  eng::Log::Info("RewardAd_ID :");
  eng::Log::Info(this->adUnitId);
  Request();
}

void AdsGameMobile::RequestRewardeAds::Request() {
  // The previous ad is not destroyed first; letting go of it drops its pending events.
  rewardedAd = std::make_unique<eng::RewardedAd>(adUnitId);
  rewardedAd->OnAdClosed().Subscribe([this](const eng::AdEventSender& sender, const eng::AdEventArgs& args) {
    HandleRewardedAdClosed(sender, args);
  });
  rewardedAd->LoadAd(eng::AdRequest::Builder().Build());
}

void AdsGameMobile::RequestRewardeAds::HandleRewardedAdClosed(const eng::AdEventSender&, const eng::AdEventArgs&) {
  Request();
}

bool AdsGameMobile::RequestRewardeAds::Show() {
  if (!rewardedAd || !rewardedAd->IsLoaded()) {
    Request();
    // Request() has just set the pointer, so it needs no null test; the show goes ahead only if
    // the new ad is loaded already.
    if (!rewardedAd->IsLoaded()) return false;
  }
  rewardedAd->Show();
  return true;
}

void AdsGameMobile::RequestRewardeAds::Stop() {}
