#pragma once
// First network, banner: a standard banner at the bottom of the screen, shown as soon as it has loaded.
#include <memory>
#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/adkit/BannerView.h"

class AdsGameMobile::RequestBannerAds : public AdsGameMobile::Request {
 public:
  explicit RequestBannerAds(std::string adUnitId);
  bool Show() override;
  void Stop() override;

  std::unique_ptr<eng::BannerView> bannerView;
  std::string adUnitId;

 private:
  void Request();
  void HandleOnAdLoaded(const eng::AdEventSender& sender, const eng::AdEventArgs& args);
};
