/*
 * Simulates a banner whose content arrives after a delay and whose strip is on the screen only
 * while it is both loaded and shown. The view is a handle on a shared State, which the delayed
 * load job holds only weakly. LoadAd, Show and Hide change flags and let Refresh bring the screen
 * in line, so Show may come before or after the load ends. Destroy is final: later loads, shows
 * and hides do nothing.
 */
#include "platform/adkit/BannerView.h"

namespace eng {

struct BannerView::State {
  AdEventSender sender;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  int owner = 0;  // banner slot id on the simulated screen
  bool destroyed = false;
  bool loaded = false;
  bool shown = false;
  int loadJob = 0;
  AdEvent loadedEvent, failedEvent;

  void Refresh() const {
    if (!destroyed && loaded && shown)
      AdKitSim::PutBanner(owner, AdNetwork::Primary, sender.adUnitId, position == AdPosition::Top);
    else
      AdKitSim::TakeBanner(owner);
  }
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position) : _state(std::make_shared<State>()) {
  _state->sender.format = AdFormat::Banner;
  _state->sender.adUnitId = std::move(adUnitId);
  _state->size = size;
  _state->position = position;
  _state->owner = AdKitSim::NewBannerOwner();
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& /*request*/) {
  State& s = *_state;
  if (s.destroyed) return;
  // A reload replaces the load still pending, so only the newest one answers. The loaded flag is
  // left alone, so old content stays up meanwhile, and also if the reload fails.
  AdKitSim::Cancel(s.loadJob);
  const bool fail = AdKitSim::TakeLoadFailure() || s.sender.adUnitId.empty();
  std::weak_ptr<State> weak = _state;
  s.loadJob = AdKitSim::After(AdKitSim::Options().loadSeconds, [weak, fail] {
    // The locked pointer keeps the state, and the event being raised, alive even if a handler
    // deletes the view.
    auto st = weak.lock();
    if (!st || st->destroyed) return;
    st->loadJob = 0;
    if (fail) {
      if (!st->destroyed)
        st->failedEvent.Invoke(st->sender, AdEventArgs{st->sender.adUnitId.empty() ? "No ad unit identifier"
                                                                                     : "No fill (simulated)"});
      return;
    }
    st->loaded = true;
    st->Refresh();
    // Checked again because Refresh calls out to the simulated screen in between.
    if (!st->destroyed) st->loadedEvent.Invoke(st->sender, AdEventArgs{});
  });
}

bool BannerView::IsLoaded() const { return !_state->destroyed && _state->loaded; }

void BannerView::Show() {
  if (_state->destroyed) return;
  _state->shown = true;
  _state->Refresh();
}

void BannerView::Hide() {
  if (_state->destroyed) return;
  _state->shown = false;
  _state->Refresh();
}

void BannerView::Destroy() {
  State& s = *_state;
  if (s.destroyed) return;
  s.destroyed = true;
  s.loaded = false;
  s.shown = false;
  AdKitSim::Cancel(s.loadJob);
  s.loadJob = 0;
  AdKitSim::TakeBanner(s.owner);
  s.loadedEvent.Clear();
  s.failedEvent.Clear();
}

bool BannerView::IsDestroyed() const { return _state->destroyed; }
bool BannerView::IsVisible() const { return !_state->destroyed && _state->loaded && _state->shown; }
const std::string& BannerView::adUnitId() const { return _state->sender.adUnitId; }
AdSize BannerView::size() const { return _state->size; }
AdPosition BannerView::position() const { return _state->position; }
AdEvent& BannerView::OnAdLoaded() { return _state->loadedEvent; }
AdEvent& BannerView::OnAdFailedToLoad() { return _state->failedEvent; }

}  // namespace eng
