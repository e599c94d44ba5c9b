/*
 * Loads an interstitial of the second network and shows it on request, acting as the listener for
 * both steps. adLoad links the two: the load callback sets it, and Show clears it when it uses the
 * ad. A show that finds it false starts a load and reports false.
 */
#include "ads/RequestInterstitialAdsAlt.h"

#include "platform/adkit/AltAdKit.h"
#include "platform/core/Log.h"

AdsGameMobile::RequestInterstitialAdsAlt::RequestInterstitialAdsAlt(std::string adUnitId)
    : adUnitId(std::move(adUnitId)) {
  eng::Log::Info("Interstitial_AltAds_ID :" + this->adUnitId);
  Request();
}

void AdsGameMobile::RequestInterstitialAdsAlt::Request() {
  eng::Log::Info("Loading Ad: " + adUnitId);
  eng::AltAdKit::Load(adUnitId, this);
}

void AdsGameMobile::RequestInterstitialAdsAlt::OnAdsAdLoaded(const std::string& placementId) {
  // The identifier is compared so that a load reported for another placement does not mark this ad
  // as ready.
  if (placementId == adUnitId) adLoad = true;
}

bool AdsGameMobile::RequestInterstitialAdsAlt::Show() {
  if (!adLoad) {
    // After a successful show the next call ends here: one call shows, the next loads and returns
    // false, and a call after that load has finished shows again.
    Request();
    return false;
  }
  eng::AltAdKit::Show(adUnitId, this);
  adLoad = false;
  return true;
}

// adLoad stays false after a failed load, so the next Show asks for the ad again.
void AdsGameMobile::RequestInterstitialAdsAlt::OnAdsFailedToLoad(const std::string& placementId,
                                                                eng::AltAdsLoadError error,
                                                                const std::string& message) {
  eng::Log::Error("Error loading Ad Unit: " + placementId + " - " + std::string(eng::Name(error)) + " - " + message);
}

void AdsGameMobile::RequestInterstitialAdsAlt::OnAdsShowFailure(const std::string& placementId,
                                                               eng::AltAdsShowError error,
                                                               const std::string& message) {
  eng::Log::Error("Error showing Ad Unit " + placementId + ": " + std::string(eng::Name(error)) + " - " + message);
}

// Nothing reloads after a show: the next Show() starts the load.
void AdsGameMobile::RequestInterstitialAdsAlt::OnAdsShowComplete(const std::string&,
                                                                eng::AltAdsShowCompletionState) {}
void AdsGameMobile::RequestInterstitialAdsAlt::OnAdsShowStart(const std::string&) {}
void AdsGameMobile::RequestInterstitialAdsAlt::OnAdsShowClick(const std::string&) {}
void AdsGameMobile::RequestInterstitialAdsAlt::Stop() {}
