/*
 * Positions and loads the second network's banner on construction, then shows it from the load
 * callback. The kit's banner calls are static, so this object keeps just the identifier, the
 * position and whether a load has succeeded. The callbacks capture this object, and the shared
 * lifetime passed along with them tells the kit whether it still exists.
 */
#include "ads/RequestBannerAdsAlt.h"

#include "platform/adkit/AltAdBanner.h"
#include "platform/core/Log.h"

AdsGameMobile::RequestBannerAdsAlt::RequestBannerAdsAlt(std::string adUnitId) : adUnitId(std::move(adUnitId)) {
  _bannerPosition = eng::AltBannerPosition::BottomCenter;
  eng::Log::Info("Banner_AltAds_ID :" + this->adUnitId);
  eng::AltAdBanner::SetPosition(_bannerPosition);
  // A banner that is only positioned never appears; load it so the banner setting means the same on both
  // networks.
  LoadBanner();
}

// The kit may still hold callbacks with a pointer to this object; the cleared flag makes it skip
// them.
AdsGameMobile::RequestBannerAdsAlt::~RequestBannerAdsAlt() { _life->alive = false; }

void AdsGameMobile::RequestBannerAdsAlt::Request() { eng::AltAdBanner::SetPosition(_bannerPosition); }

void AdsGameMobile::RequestBannerAdsAlt::LoadBanner() {
  eng::AltBannerLoadOptions options;
  options.owner = _life;
  options.loadCallback = [this] { OnBannerLoaded(); };
  options.errorCallback = [this](const std::string& message) { OnBannerError(message); };
  eng::AltAdBanner::Load(adUnitId, options);
}

void AdsGameMobile::RequestBannerAdsAlt::OnBannerLoaded() {
  adLoad = true;
  eng::Log::Info("Banner loaded");
  ShowBannerAd();
}

// adLoad is not touched, so after a failed first load Show keeps returning false.
void AdsGameMobile::RequestBannerAdsAlt::OnBannerError(const std::string& message) {
  eng::Log::Error("Banner Error: " + message);
}

void AdsGameMobile::RequestBannerAdsAlt::ShowBannerAd() {
  eng::AltBannerOptions options;
  options.owner = _life;
  options.clickCallback = [this] { OnBannerClicked(); };
  options.hideCallback = [this] { OnBannerHidden(); };
  options.showCallback = [this] { OnBannerShown(); };
  eng::AltAdBanner::Show(adUnitId, options);
}

void AdsGameMobile::RequestBannerAdsAlt::HideBannerAd() { eng::AltAdBanner::Hide(); }

void AdsGameMobile::RequestBannerAdsAlt::OnBannerClicked() {}
void AdsGameMobile::RequestBannerAdsAlt::OnBannerShown() {}
void AdsGameMobile::RequestBannerAdsAlt::OnBannerHidden() {}

bool AdsGameMobile::RequestBannerAdsAlt::Show() {
  ShowBannerAd();
  // The kit is asked to show in either case; the result says whether a load has ever succeeded,
  // not whether the banner is visible.
  return adLoad;
}

void AdsGameMobile::RequestBannerAdsAlt::Stop() { HideBannerAd(); }
