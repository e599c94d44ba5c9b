/*
 * Keeps one interstitial loading or ready: construction requests it, and closing it requests the
 * next. Show uses the current ad if it has loaded and otherwise starts a new request.
 */
#include "ads/RequestInterstitialAds.h"

#include "platform/core/Log.h"

AdsGameMobile::RequestInterstitialAds::RequestInterstitialAds(std::string adUnitId) : adUnitId(std::move(adUnitId)) {
  eng::Log::Info("InterstitialAd_ID :");
  eng::Log::Info(this->adUnitId);
  Request();
}

void AdsGameMobile::RequestInterstitialAds::Request() {
  if (interstitial) interstitial->Destroy();
  interstitial = std::make_unique<eng::InterstitialAd>(adUnitId);
  // The ad object owns the subscription, so the handler goes with it.
  interstitial->OnAdClosed().Subscribe(
      [this](const eng::AdEventSender& sender, const eng::AdEventArgs& args) { HandleOnAdClosed(sender, args); });
  interstitial->LoadAd(eng::AdRequest::Builder().Build());
}

void AdsGameMobile::RequestInterstitialAds::HandleOnAdClosed(const eng::AdEventSender&, const eng::AdEventArgs&) {
  Request();
}

bool AdsGameMobile::RequestInterstitialAds::Show() {
  if (!interstitial || !interstitial->IsLoaded()) {
    Request();
    // The new request counts only if it has loaded by the time the call returns; otherwise this
    // show is given up and the ad can serve a later one.
    if (!interstitial->IsLoaded()) return false;
  }
  interstitial->Show();
  return true;
}

void AdsGameMobile::RequestInterstitialAds::Stop() {
  if (interstitial) interstitial->Destroy();
}
