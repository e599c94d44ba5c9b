/*
 * Simulates a network that must be initialised before it loads and shows placements. Initialize()
 * sets the phase to Running, and its job later sets Done or Failed, answers the listener and then
 * runs the calls that queued up meanwhile. A successful load adds the placement to the ready set,
 * and Show() removes it once the ad is up. Listeners are answered from jobs that first check a
 * life token, so one destroyed in the meantime is not called.
 */
#include "platform/adkit/AltAdKit.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/adkit/AdKitSim.h"

namespace eng {
namespace {

// Failed allows another Initialize(); Running and Done do not start a second one.
enum class InitPhase { None, Running, Done, Failed };

struct KitState {
  InitPhase phase = InitPhase::None;
  std::string gameId;
  bool testMode = false;
  bool perPlacement = false;
  // A set, so loading a placement twice before showing it still gives one show.
  std::set<std::string> ready;
  std::vector<std::function<void()>> afterInit;  // loads asked for while initialising
};

KitState& K() {
  static KitState k;
  return k;
}

// Weak, so pending work does not keep the token alive. A null listener gives an empty pointer,
// which Alive() treats as gone.
std::weak_ptr<LifeToken> LifeOf(const AltAdsListener* listener) {
  return listener ? std::weak_ptr<LifeToken>(listener->ListenerLife()) : std::weak_ptr<LifeToken>();
}

// Both tests are needed: a token someone still holds may already be marked as no longer alive.
bool Alive(const std::weak_ptr<LifeToken>& life) {
  auto token = life.lock();
  return token && token->alive;
}

// Calls a listener from the frame, unless it has been destroyed by then. `life` is taken while the listener
// is known to be alive; the pointer is only used once the life says it still is.
template <class L, class Fn>
void Notify(L* listener, std::weak_ptr<LifeToken> life, Fn fn) {
  if (!listener) return;
  AdKitSim::After(0.0f, [listener, life, fn] {
    if (Alive(life)) fn(*listener);
  });
}

// Reads the life right away, so the listener must still be alive at this call.
template <class L, class Fn>
void Notify(L* listener, Fn fn) {
  Notify(listener, LifeOf(listener), fn);
}

// The life is passed in rather than read from the listener, because a queued load may start after
// the listener is gone.
void StartLoad(const std::string& placementId, IAltAdsLoadListener* listener, std::weak_ptr<LifeToken> life) {
  KitState& k = K();
  // Reached after a failed initialisation, both by queued loads and by later calls to Load().
  if (k.phase != InitPhase::Done) {
    Notify(listener, life, [placementId](IAltAdsLoadListener& l) {
      l.OnAdsFailedToLoad(placementId, AltAdsLoadError::InitializeFailed, "The ad kit failed to initialise");
    });
    return;
  }
  // Drawn when the load starts, so forced failures go to loads in starting order, not in the order
  // they finish.
  const bool fail = AdKitSim::TakeLoadFailure();
  AdKitSim::After(AdKitSim::Options().loadSeconds, [placementId, listener, life, fail] {
    // Done before the listener check: the placement becomes ready even if nobody is left to be
    // told.
    if (!fail) K().ready.insert(placementId);
    if (!listener || !Alive(life)) return;
    if (fail)
      listener->OnAdsFailedToLoad(placementId, AltAdsLoadError::NoFill, "No fill (simulated)");
    else
      listener->OnAdsAdLoaded(placementId);
  });
}

}  // namespace

void AltAdKit::Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                          IAltAdsInitializationListener* listener) {
  KitState& k = K();
  if (k.phase == InitPhase::Running || k.phase == InitPhase::Done) {
    if (k.phase == InitPhase::Done) Notify(listener, [](IAltAdsInitializationListener& l) { l.OnInitializationComplete(); });
    else {
      // Answer once the first initialisation has ended.
      k.afterInit.push_back([listener, life = LifeOf(listener)] {
        if (!listener || !Alive(life)) return;
        if (K().phase == InitPhase::Done)
          listener->OnInitializationComplete();
        else
          listener->OnInitializationFailed(AltAdsInitializationError::InternalError, "Initialisation failed");
      });
    }
    return;
  }
  k.phase = InitPhase::Running;
  k.gameId = gameId;
  k.testMode = testMode;
  k.perPlacement = enablePerPlacementMode;
  // The delay is read now, but failAltInitialization is read when the job runs, so changing it
  // during the wait still has an effect.
  AdKitSim::After(AdKitSim::Options().initSeconds, [listener, life = LifeOf(listener)] {
    KitState& kit = K();
    AltAdsInitializationError error = AltAdsInitializationError::Unknown;
    std::string message;
    if (kit.gameId.empty()) {
      error = AltAdsInitializationError::InvalidArgument;
      message = "The game identifier is empty";
    } else if (AdKitSim::Options().failAltInitialization) {
      error = AltAdsInitializationError::InternalError;
      message = "Initialisation failed (simulated)";
    }
    // An empty message stands for success. The phase is set before the listener is called, so a
    // Load() made from that callback starts at once.
    kit.phase = message.empty() ? InitPhase::Done : InitPhase::Failed;
    if (listener && Alive(life)) {
      if (kit.phase == InitPhase::Done)
        listener->OnInitializationComplete();
      else
        listener->OnInitializationFailed(error, message);
    }
    // Moved out because an entry may call Initialize() again after a failure and queue new loads.
    // Those go into the emptied member and wait for the next attempt instead of changing the
    // vector being looped over.
    auto waiting = std::move(K().afterInit);
    K().afterInit.clear();
    for (auto& w : waiting) w();
  });
}

bool AltAdKit::IsInitialized() { return K().phase == InitPhase::Done; }
bool AltAdKit::IsInitializing() { return K().phase == InitPhase::Running; }
bool AltAdKit::testMode() { return K().testMode; }
bool AltAdKit::perPlacementMode() { return K().perPlacement; }
const std::string& AltAdKit::gameId() { return K().gameId; }

void AltAdKit::Load(const std::string& placementId, IAltAdsLoadListener* listener) {
  KitState& k = K();
  // Checked before the phase, so an empty placement gets this answer even when the kit is not
  // initialised.
  if (placementId.empty()) {
    Notify(listener, [](IAltAdsLoadListener& l) {
      l.OnAdsFailedToLoad("", AltAdsLoadError::InvalidArgument, "The placement identifier is empty");
    });
    return;
  }
  if (k.phase == InitPhase::Running) {
    // The load time starts when initialisation ends: with the defaults, a load asked for 0.1 s
    // after Initialize() is answered at about 1.25 s, not 1.1 s.
    k.afterInit.push_back(
        [placementId, listener, life = LifeOf(listener)] { StartLoad(placementId, listener, life); });
    return;
  }
  if (k.phase == InitPhase::None) {
    Notify(listener, [placementId](IAltAdsLoadListener& l) {
      l.OnAdsFailedToLoad(placementId, AltAdsLoadError::InitializeFailed, "The ad kit is not initialised");
    });
    return;
  }
  StartLoad(placementId, listener, LifeOf(listener));
}

void AltAdKit::Show(const std::string& placementId, IAltAdsShowListener* listener) {
  KitState& k = K();
  // Reports through a job, so the listener is not called from inside Show().
  auto failure = [&](AltAdsShowError error, std::string message) {
    Notify(listener, [placementId, error, message](IAltAdsShowListener& l) {
      l.OnAdsShowFailure(placementId, error, message);
    });
  };
  if (k.phase != InitPhase::Done) return failure(AltAdsShowError::NotInitialized, "The ad kit is not initialised");
  if (!k.ready.count(placementId))
    return failure(AltAdsShowError::NotReady, "Placement " + placementId + " is not ready");
  auto alive = [life = LifeOf(listener)] { return Alive(life); };
  AdKitSim::ShowCallbacks callbacks;
  // Without a listener the callbacks stay empty, and the ad still shows.
  if (listener) {
    callbacks.started = [listener, alive, placementId] {
      if (alive()) listener->OnAdsShowStart(placementId);
    };
    callbacks.clicked = [listener, alive, placementId] {
      if (alive()) listener->OnAdsShowClick(placementId);
    };
    callbacks.ended = [listener, alive, placementId](bool watched) {
      if (alive())
        listener->OnAdsShowComplete(placementId, watched ? AltAdsShowCompletionState::Completed
                                                         : AltAdsShowCompletionState::Skipped);
    };
  }
  if (!AdKitSim::BeginShow(AdNetwork::Alt, AdFormat::Placement, placementId, std::move(callbacks)))
    return failure(AltAdsShowError::AlreadyShowing, "Another ad is showing");
  // Removed only after the show has begun: when another ad is in the way, the placement stays
  // ready and can be shown later without a new load.
  k.ready.erase(placementId);
}

bool AltAdKit::IsReady(const std::string& placementId) { return K().ready.count(placementId) > 0; }

// Ready placements and calls waiting for the initialisation are dropped without an answer.
void AltAdKit::Reset() { K() = KitState{}; }

}  // namespace eng
