/*
 * Makes one object both the game's request and the ad kit's listener, so results land where the id
 * and the loaded flag are kept. Show() returns true once it has handed the placement to the kit;
 * false means it asked for a load instead, and the caller has to call again later.
 */
#pragma once
// Second network, rewarded placement: loads on creation, and again after a show watched to the end.
#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/adkit/AltAdListeners.h"

class AdsGameMobile::RequestRewardeAdsAlt : public AdsGameMobile::Request,
                                            public eng::IAltAdsLoadListener,
                                            public eng::IAltAdsShowListener {
 public:
  explicit RequestRewardeAdsAlt(std::string adUnitId);
  bool Show() override;
  void Stop() override;

  void OnAdsAdLoaded(const std::string& placementId) override;
  void OnAdsFailedToLoad(const std::string& placementId, eng::AltAdsLoadError error,
                         const std::string& message) override;
  void OnAdsShowFailure(const std::string& placementId, eng::AltAdsShowError error,
                        const std::string& message) override;
  void OnAdsShowStart(const std::string& placementId) override;
  void OnAdsShowClick(const std::string& placementId) override;
  void OnAdsShowComplete(const std::string& placementId, eng::AltAdsShowCompletionState state) override;

  std::string adUnitId;
  // Set by OnAdsAdLoaded() when the placement matches adUnitId, cleared by Show() after it starts
  // a show.
  bool adload = false;

 private:
  void Request();
};
