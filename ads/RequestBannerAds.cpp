/*
 * Creates and loads a bottom banner on construction and shows it from the loaded event. Show and
 * Stop act on that same view, and both cope with its absence.
 */
#include "ads/RequestBannerAds.h"

#include "platform/core/Log.h"

AdsGameMobile::RequestBannerAds::RequestBannerAds(std::string adUnitId) : adUnitId(std::move(adUnitId)) {
  eng::Log::Info("BannerAd_ID :");
  eng::Log::Info(this->adUnitId);
  Request();
}

void AdsGameMobile::RequestBannerAds::Request() {
  // The old banner is destroyed explicitly before its wrapper is replaced.
  if (bannerView) bannerView->Destroy();
  bannerView = std::make_unique<eng::BannerView>(adUnitId, eng::AdSize::Banner(), eng::AdPosition::Bottom);
  bannerView->LoadAd(eng::AdRequest::Builder().Build());
  bannerView->OnAdLoaded().Subscribe(
      [this](const eng::AdEventSender& sender, const eng::AdEventArgs& args) { HandleOnAdLoaded(sender, args); });
}

void AdsGameMobile::RequestBannerAds::HandleOnAdLoaded(const eng::AdEventSender&, const eng::AdEventArgs&) {
  bannerView->Show();
}

bool AdsGameMobile::RequestBannerAds::Show() {
  // After Stop there is no banner left to show.
  if (!bannerView) return false;
  bannerView->Show();
  return true;
}

void AdsGameMobile::RequestBannerAds::Stop() {
  if (bannerView) bannerView->Destroy();
  // The empty pointer is how Show knows that the banner was stopped, so it returns false from then
  // on.
  bannerView.reset();
}
