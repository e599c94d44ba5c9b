#pragma once
// The second ad network's one banner: positioned, loaded by placement with load and error callbacks, shown
// with click, hide and show callbacks, hidden. Callbacks run from the frame; give an owner life so they are
// skipped once their owner is gone.
#include <functional>
#include <string>

#include "platform/adkit/AltAdListeners.h"

namespace eng {

struct AltBannerLoadOptions {
  Lifetime owner;  // null: always called
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct AltBannerOptions {
  Lifetime owner;
  std::function<void()> clickCallback;
  std::function<void()> hideCallback;
  std::function<void()> showCallback;
};

class AltAdBanner {
 public:
  static void SetPosition(AltBannerPosition position);
  static AltBannerPosition Position();
  static void Load(const std::string& placementId, AltBannerLoadOptions options = {});
  // Shows the loaded banner of that placement; nothing (a warning) while that placement is not loaded.
  static void Show(const std::string& placementId, AltBannerOptions options = {});
  // Hides the banner; `destroy` also drops its content, so it must be loaded again.
  static void Hide(bool destroy = false);
  static bool isLoaded();
  static bool isShowing();
  static void Reset();
};

}  // namespace eng
