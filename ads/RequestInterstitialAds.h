#pragma once
// First network, interstitial: loads on creation and again after every close.
#include <memory>
#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/adkit/InterstitialAd.h"

class AdsGameMobile::RequestInterstitialAds : public AdsGameMobile::Request {
 public:
  explicit RequestInterstitialAds(std::string adUnitId);
  bool Show() override;
  void Stop() override;

  std::unique_ptr<eng::InterstitialAd> interstitial;
  std::string adUnitId;

 private:
  void Request();
  void HandleOnAdClosed(const eng::AdEventSender& sender, const eng::AdEventArgs& args);
};
