#pragma once
// First network, rewarded: loads on creation and again after every close. The player gets nothing for it.
#include <memory>
#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/adkit/RewardedAd.h"

class AdsGameMobile::RequestRewardeAds : public AdsGameMobile::Request {
 public:
  explicit RequestRewardeAds(std::string adUnitId);
  bool Show() override;
  void Stop() override;

  std::unique_ptr<eng::RewardedAd> rewardedAd;
  std::string adUnitId;

 private:
  void Request();
  void HandleRewardedAdClosed(const eng::AdEventSender& sender, const eng::AdEventArgs& args);
};
