/*
 * Drives one full-screen ad through a single life: load after a delay, show once, then spent.
 * LoadAd and Show hand callbacks to the simulator that hold the shared State weakly, and Raise
 * turns their answers into events unless the ad was destroyed. A failed load leaves the object
 * usable for another try, while a successful Show marks it used and rules out further loads.
 */
#include "platform/adkit/FullScreenAd.h"

#include "platform/core/Log.h"

namespace eng {

struct FullScreenAd::State {
  AdEventSender sender;
  bool destroyed = false;
  bool loaded = false;
  bool used = false;  // shown once; a full-screen ad object is not reusable
  int loadJob = 0;
  AdEvent loadedEvent, failedEvent, openingEvent, closedEvent;
};

namespace {

// The state is held by the caller, so a handler that destroys the ad object cannot free the event it runs on.
void Raise(const std::shared_ptr<FullScreenAd::State>& s, AdEvent FullScreenAd::State::*event,
           const AdEventArgs& args = {}) {
  // Stops the opening and closed events of an ad that was destroyed while on the screen, as the
  // state may still be held by someone at that point.
  if (s->destroyed) return;
  ((*s).*event).Invoke(s->sender, args);
}

const char* KindName(AdFormat f) { return f == AdFormat::Rewarded ? "rewarded ad" : "interstitial"; }

}  // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId) : _state(std::make_shared<State>()) {
  _state->sender.format = format;
  _state->sender.adUnitId = std::move(adUnitId);
}

FullScreenAd::~FullScreenAd() { Destroy(); }

void FullScreenAd::LoadAd(const AdRequest& /*request*/) {
  State& s = *_state;
  if (s.destroyed || s.used) {
    Log::Warning(std::string("Ad kit: ") + KindName(s.sender.format) + " '" + s.sender.adUnitId +
                 "' cannot load again; create a new one");
    return;
  }
  // A non-zero loadJob means a load is pending, so a repeated call neither starts a second one nor
  // uses up a simulated failure.
  if (s.loaded || s.loadJob) return;  // already loaded or loading
  const bool fail = AdKitSim::TakeLoadFailure() || s.sender.adUnitId.empty();
  std::weak_ptr<State> weak = _state;
  s.loadJob = AdKitSim::After(AdKitSim::Options().loadSeconds, [weak, fail] {
    auto st = weak.lock();
    if (!st || st->destroyed) return;
    // Cleared before the event is raised, so a failure handler can call LoadAd again at once;
    // otherwise that call would be taken for a repeat.
    st->loadJob = 0;
    if (fail) {
      Raise(st, &State::failedEvent,
            AdEventArgs{st->sender.adUnitId.empty() ? "No ad unit identifier" : "No fill (simulated)"});
      return;
    }
    st->loaded = true;
    Raise(st, &State::loadedEvent);
  });
}

bool FullScreenAd::IsLoaded() const { return !_state->destroyed && _state->loaded; }

void FullScreenAd::Show() {
  State& s = *_state;
  if (s.destroyed || !s.loaded) {
    Log::Warning(std::string("Ad kit: ") + KindName(s.sender.format) + " '" + s.sender.adUnitId +
                 "' is not ready to be shown");
    return;
  }
  std::weak_ptr<State> weak = _state;
  AdKitSim::ShowCallbacks callbacks;
  callbacks.started = [weak] {
    if (auto st = weak.lock()) Raise(st, &State::openingEvent);
  };
  callbacks.ended = [weak](bool /*watched*/) {
    if (auto st = weak.lock()) Raise(st, &State::closedEvent);
  };
  if (!AdKitSim::BeginShow(AdNetwork::Primary, s.sender.format, s.sender.adUnitId, std::move(callbacks))) {
    Log::Warning(std::string("Ad kit: another ad is on the screen; ") + KindName(s.sender.format) + " '" +
                 s.sender.adUnitId + "' not shown");
    return;
  }
  // Reached only once the simulator has accepted the ad. When another ad is in the way, loaded
  // stays true and Show can be tried again later.
  s.loaded = false;
  s.used = true;
}

void FullScreenAd::Destroy() {
  State& s = *_state;
  if (s.destroyed) return;
  // Set first, so the second Destroy, from the destructor, returns early.
  s.destroyed = true;
  s.loaded = false;
  AdKitSim::Cancel(s.loadJob);
  s.loadJob = 0;
  s.loadedEvent.Clear();
  s.failedEvent.Clear();
  s.openingEvent.Clear();
  s.closedEvent.Clear();
}

bool FullScreenAd::IsDestroyed() const { return _state->destroyed; }
const std::string& FullScreenAd::adUnitId() const { return _state->sender.adUnitId; }
AdEvent& FullScreenAd::OnAdLoaded() { return _state->loadedEvent; }
AdEvent& FullScreenAd::OnAdFailedToLoad() { return _state->failedEvent; }
AdEvent& FullScreenAd::OnAdOpening() { return _state->openingEvent; }
AdEvent& FullScreenAd::OnAdClosed() { return _state->closedEvent; }

}  // namespace eng
