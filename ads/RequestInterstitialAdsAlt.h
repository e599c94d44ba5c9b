/*
 * Declares one object that is both the request the game shows through and the listener for its own
 * load and show events. The two listener bases split the callbacks into loading and showing, and
 * each callback names the placement it concerns, so it can be compared with the stored ad unit id.
 */
#pragma once
// Second network, interstitial placement: loads on creation; after a show, the next Show() loads again.
#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/adkit/AltAdListeners.h"

class AdsGameMobile::RequestInterstitialAdsAlt : public AdsGameMobile::Request,
                                                 public eng::IAltAdsLoadListener,
                                                 public eng::IAltAdsShowListener {
 public:
  explicit RequestInterstitialAdsAlt(std::string adUnitId);
  bool Show() override;
  void Stop() override;
  void Request();

  void OnAdsAdLoaded(const std::string& placementId) override;
  void OnAdsFailedToLoad(const std::string& placementId, eng::AltAdsLoadError error,
                         const std::string& message) override;
  void OnAdsShowFailure(const std::string& placementId, eng::AltAdsShowError error,
                        const std::string& message) override;
  void OnAdsShowStart(const std::string& placementId) override;
  void OnAdsShowClick(const std::string& placementId) override;
  void OnAdsShowComplete(const std::string& placementId, eng::AltAdsShowCompletionState state) override;

  std::string adUnitId;
  // False at first, so a new object starts out with nothing loaded.
  bool adLoad = false;
};
