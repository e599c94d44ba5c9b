#pragma once
// The first ad network's kit entry: initialisation. Its ads are objects: InterstitialAd, RewardedAd,
// BannerView, loaded with an AdRequest.
#include <functional>

namespace eng {

struct PrimaryInitStatus {
  bool ready = true;
};

class PrimaryAdKit {
 public:
  // Initialises the kit; `onComplete` runs from the frame once it is done. Later calls only add a callback.
  static void Initialize(std::function<void(const PrimaryInitStatus&)> onComplete);
  static bool IsInitialized();
  static bool IsInitializing();
  // Back to a kit that was never initialised (AdKitSim::Reset calls it).
  static void Reset();
};

}  // namespace eng
