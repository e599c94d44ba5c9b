#pragma once
// Second network, banner: bottom centre. It loads on creation and shows itself once loaded, as the first
// network's banner does.
#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/adkit/AltAdListeners.h"
#include "platform/core/Lifetime.h"

class AdsGameMobile::RequestBannerAdsAlt : public AdsGameMobile::Request {
 public:
  explicit RequestBannerAdsAlt(std::string adUnitId);
  ~RequestBannerAdsAlt() override;
  bool Show() override;
  void Stop() override;
  void LoadBanner();

  std::string adUnitId;
  bool adLoad = false;

 private:
  void Request();
  void OnBannerLoaded();
  void OnBannerError(const std::string& message);
  void ShowBannerAd();
  void HideBannerAd();
  void OnBannerClicked();
  void OnBannerShown();
  void OnBannerHidden();

  eng::AltBannerPosition _bannerPosition = eng::AltBannerPosition::BottomCenter;
  // The kit's callbacks are skipped once this object is gone.
  eng::Lifetime _life = eng::MakeLifetime();
};
