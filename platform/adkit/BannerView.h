#pragma once
// The first ad network's banner view: a strip of a standard size at the top or bottom of the screen. It is
// hidden until Show(); once shown it stays on the screen while loaded, until Hide() or Destroy().
#include <memory>
#include <string>

#include "platform/adkit/AdEvents.h"
#include "platform/adkit/AdRequest.h"

namespace eng {

struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return AdSize{320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Loads (or reloads) the banner's content.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  void Hide();
  void Destroy();
  bool IsDestroyed() const;
  // Shown and loaded: the strip is on the screen.
  bool IsVisible() const;

  const std::string& adUnitId() const;
  AdSize size() const;
  AdPosition position() const;
  AdEvent& OnAdLoaded();
  AdEvent& OnAdFailedToLoad();

  struct State;

 private:
  std::shared_ptr<State> _state;
};

}  // namespace eng
