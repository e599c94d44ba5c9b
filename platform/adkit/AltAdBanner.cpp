/*
 * Keeps the state of one banner and mirrors it to the simulated screen. Load() schedules a job
 * that records the loaded placement, Show() and Hide() switch the showing flag, and Refresh() puts
 * the banner up when both are set and takes it down otherwise. Show() has to follow a finished
 * load of the same placement. Callbacks run from jobs that first check their owner's life.
 */
#include "platform/adkit/AltAdBanner.h"

#include "platform/adkit/AdKitSim.h"
#include "platform/adkit/AltAdKit.h"
#include "platform/core/Log.h"

namespace eng {
namespace {

struct BannerState {
  AltBannerPosition position = AltBannerPosition::BottomCenter;
  std::string loadedPlacement;  // empty while nothing is loaded
  bool showing = false;
  int owner = 0;  // slot on the simulated screen
  int loadJob = 0;
  AltBannerOptions shown;  // callbacks of the current show
};

BannerState& B() {
  static BannerState b;
  return b;
}

bool Alive(const Lifetime& owner) { return !owner || owner->alive; }

bool AtTop(AltBannerPosition p) {
  return p == AltBannerPosition::TopLeft || p == AltBannerPosition::TopCenter || p == AltBannerPosition::TopRight;
}

void Refresh() {
  BannerState& b = B();
  // 0 means no slot yet: ids start at 1, so the slot is fetched on first use and again after a
  // Reset().
  if (!b.owner) b.owner = AdKitSim::NewBannerOwner();
  if (b.showing && !b.loadedPlacement.empty())
    AdKitSim::PutBanner(b.owner, AdNetwork::Alt, b.loadedPlacement, AtTop(b.position));
  else
    AdKitSim::TakeBanner(b.owner);
}

}  // namespace

void AltAdBanner::SetPosition(AltBannerPosition position) {
  B().position = position;
  Refresh();
}

AltBannerPosition AltAdBanner::Position() { return B().position; }

void AltAdBanner::Load(const std::string& placementId, AltBannerLoadOptions options) {
  BannerState& b = B();
  // A new load replaces one still pending, and the replaced load's callbacks do not run.
  AdKitSim::Cancel(b.loadJob);
  std::string error;
  if (placementId.empty()) error = "The placement identifier is empty";
  // Decided at the call, so forced failures are handed out in call order. An empty placement does
  // not use one up.
  const bool fail = error.empty() && AdKitSim::TakeLoadFailure();
  const bool needsInit = !AltAdKit::IsInitialized() && !AltAdKit::IsInitializing();
  if (error.empty() && needsInit) error = "The ad kit is not initialised";
  // While the kit initialises the load takes its usual time plus the initialisation.
  const float seconds =
      AdKitSim::Options().loadSeconds + (AltAdKit::IsInitializing() ? AdKitSim::Options().initSeconds : 0.0f);
  // With the defaults of 1 s and 0.25 s, a load during initialisation is due after 1.25 s, by
  // which time the initialisation has ended. Errors already known are reported by the next pump.
  b.loadJob = AdKitSim::After(error.empty() ? seconds : 0.0f, [placementId, options, error, fail] {
    BannerState& st = B();
    st.loadJob = 0;
    std::string message = error;
    if (message.empty() && !AltAdKit::IsInitialized()) message = "The ad kit failed to initialise";
    if (message.empty() && fail) message = "No fill (simulated)";
    // A failed load leaves the previously loaded placement in place.
    if (!message.empty()) {
      if (options.errorCallback && Alive(options.owner)) options.errorCallback(message);
      return;
    }
    st.loadedPlacement = placementId;
    // If a banner is showing, it switches to the new placement here without another Show().
    Refresh();
    if (options.loadCallback && Alive(options.owner)) options.loadCallback();
  });
}

void AltAdBanner::Show(const std::string& placementId, AltBannerOptions options) {
  BannerState& b = B();
  if (b.loadedPlacement.empty() || b.loadedPlacement != placementId) {
    Log::Warning("Ad kit: banner placement '" + placementId + "' is not loaded; not shown");
    return;
  }
  b.showing = true;
  // A second Show() replaces the stored callbacks, so a later Hide() reports to the newest ones.
  b.shown = options;
  Refresh();
  if (options.showCallback)
    AdKitSim::After(0.0f, [options] {
      if (Alive(options.owner)) options.showCallback();
    });
}

void AltAdBanner::Hide(bool destroy) {
  BannerState& b = B();
  const bool wasShowing = b.showing;
  b.showing = false;
  if (destroy) b.loadedPlacement.clear();
  Refresh();
  // Hiding a banner that is already hidden reports nothing.
  if (wasShowing && b.shown.hideCallback) {
    // Copied so that a Show() before the job runs cannot change which callback is called.
    AltBannerOptions shown = b.shown;
    AdKitSim::After(0.0f, [shown] {
      if (Alive(shown.owner)) shown.hideCallback();
    });
  }
}

bool AltAdBanner::isLoaded() { return !B().loadedPlacement.empty(); }
bool AltAdBanner::isShowing() { return B().showing && !B().loadedPlacement.empty(); }
void AltAdBanner::Reset() { B() = BannerState{}; }

}  // namespace eng
