#pragma once
// The second ad network's kit: initialised once with a game identifier, then loads and shows full-screen
// ads by placement and answers through listener objects (AltAdListeners.h). A load asked for while the kit
// is still initialising waits for it. Listeners are not owned; one destroyed before its answer is skipped.
#include <string>

#include "platform/adkit/AltAdListeners.h"

namespace eng {

class AltAdKit {
 public:
  static void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                         IAltAdsInitializationListener* listener);
  static bool IsInitialized();
  static bool IsInitializing();
  static bool testMode();
  static bool perPlacementMode();
  static const std::string& gameId();

  static void Load(const std::string& placementId, IAltAdsLoadListener* listener);
  static void Show(const std::string& placementId, IAltAdsShowListener* listener);
  // A placement whose ad has loaded and has not been shown yet.
  static bool IsReady(const std::string& placementId);

  // Back to a kit that was never initialised (AdKitSim::Reset calls it).
  static void Reset();
};

}  // namespace eng
