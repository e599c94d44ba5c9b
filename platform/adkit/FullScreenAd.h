#pragma once
// Common part of the first ad network's full-screen ads (interstitial and rewarded): one object per ad,
// loaded with a request, shown once, then spent; a new one is needed for the next ad.
//
// The events live in state shared with the kit's pending work, so a handler may destroy the very object
// whose event it is handling (the usual "reload on close"). Destroying the object, or letting it go,
// drops its pending events.
#include <memory>
#include <string>

#include "platform/adkit/AdEvents.h"
#include "platform/adkit/AdRequest.h"

namespace eng {

class FullScreenAd {
 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  virtual ~FullScreenAd();

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  // Puts the loaded ad on the screen; ignored (with a warning) when nothing is loaded or another ad shows.
  void Show();
  // Releases the ad and drops its events. An ad on the screen stays there until the player closes it, as
  // with a real kit; its closed event is not raised.
  void Destroy();
  bool IsDestroyed() const;

  const std::string& adUnitId() const;
  AdEvent& OnAdLoaded();
  AdEvent& OnAdFailedToLoad();
  AdEvent& OnAdOpening();
  AdEvent& OnAdClosed();

  struct State;

 protected:
  FullScreenAd(AdFormat format, std::string adUnitId);

 private:
  std::shared_ptr<State> _state;
};

}  // namespace eng
