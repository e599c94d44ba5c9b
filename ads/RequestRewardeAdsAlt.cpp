/*
 * Runs a rewarded placement on one flag: the loaded callback sets it, Show() spends it, and a show
 * watched to the end asks for the next load. Failures are only logged and a show ended early is
 * ignored, so after those the next load comes from the next Show() call, which then returns false.
 */
#include "ads/RequestRewardeAdsAlt.h"

#include "platform/adkit/AltAdKit.h"
#include "platform/core/Log.h"

AdsGameMobile::RequestRewardeAdsAlt::RequestRewardeAdsAlt(std::string adUnitId) : adUnitId(std::move(adUnitId)) {
  // The parameter of the same name has been moved from, so this-> is needed to log the stored id.
  eng::Log::Info("Reward_AltAds_ID :" + this->adUnitId);
  Request();
}

void AdsGameMobile::RequestRewardeAdsAlt::Request() {
  eng::Log::Info("Loading Ad: " + adUnitId);
  // The kit is given a pointer to this object, which has to stay alive while a callback can still
  // arrive.
  eng::AltAdKit::Load(adUnitId, this);
}

void AdsGameMobile::RequestRewardeAdsAlt::OnAdsAdLoaded(const std::string& placementId) {
  eng::Log::Info("Ad Loaded: " + placementId);
  if (placementId == adUnitId) adload = true;
}

bool AdsGameMobile::RequestRewardeAdsAlt::Show() {
  if (!adload) {
    // Nothing to show yet: ask for the next one and say so.
    Request();
    return false;
  }
  eng::AltAdKit::Show(adUnitId, this);
  // One load pays for one show: a second Show() straight after finds the flag false, asks for a
  // load and returns false.
  adload = false;
  return true;
}

void AdsGameMobile::RequestRewardeAdsAlt::OnAdsShowComplete(const std::string& placementId,
                                                           eng::AltAdsShowCompletionState state) {
  if (placementId != adUnitId || state != eng::AltAdsShowCompletionState::Completed) return;
  eng::Log::Info("Alt Ads Rewarded Ad Completed");
  eng::AltAdKit::Load(adUnitId, this);
}

void AdsGameMobile::RequestRewardeAdsAlt::OnAdsFailedToLoad(const std::string& placementId,
                                                           eng::AltAdsLoadError error, const std::string& message) {
  eng::Log::Error("Error loading Ad Unit " + placementId + ": " + std::string(eng::Name(error)) + " - " + message);
}

void AdsGameMobile::RequestRewardeAdsAlt::OnAdsShowFailure(const std::string& placementId,
                                                          eng::AltAdsShowError error, const std::string& message) {
  eng::Log::Error("Error showing Ad Unit " + placementId + ": " + std::string(eng::Name(error)) + " - " + message);
}

void AdsGameMobile::RequestRewardeAdsAlt::OnAdsShowStart(const std::string&) {}
void AdsGameMobile::RequestRewardeAdsAlt::OnAdsShowClick(const std::string&) {}
void AdsGameMobile::RequestRewardeAdsAlt::Stop() {}
