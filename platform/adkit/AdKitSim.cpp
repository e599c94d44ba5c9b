/*
 * Runs the pending work of both ad kits and the one full-screen ad from a single state object.
 * After() stores a job with a due time on the kit clock and queues a pump on the main thread;
 * Pump() runs due jobs earliest first and queues another pump while jobs remain. BeginShow() puts
 * the ad and its cover up together, and Close(), Skip() and the automatic close all end in
 * EndShow(), which takes both down and reports the result through a new job. Banners live in their
 * own list, whose last entry is on screen.
 */
#include "platform/adkit/AdKitSim.h"

#include <algorithm>
#include <vector>

#include "platform/adkit/AltAdBanner.h"
#include "platform/adkit/AltAdKit.h"
#include "platform/adkit/PrimaryAdKit.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/scene/Input.h"
#include "platform/scene/ScreenCover.h"

namespace eng {
namespace {

struct Job {
  int id;
  // In kit-clock seconds, not game time, so a reset of the game time leaves the remaining wait as
  // it was.
  double due;
  std::function<void()> work;
};

struct Show {
  int token = 0;
  AdNetwork network = AdNetwork::None;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  double started = 0.0;
  // 0 while no automatic close is scheduled: job ids start at 1 and Cancel() ignores 0.
  int autoCloseJob = 0;
  AdKitSim::ShowCallbacks callbacks;
};

struct Banner {
  int owner = 0;
  AdNetwork network = AdNetwork::None;
  std::string adUnitId;
  bool top = false;
};

struct SimState {
  AdKitOptions options;
  double clock = 0.0;     // kit time: game time seen so far, immune to a game-time reset
  double lastSeen = 0.0;  // game time at the last sync
  std::vector<Job> jobs;
  int nextJob = 0;
  int generation = 0;  // a pump queued before a Reset belongs to the old generation and does nothing
  bool pumpQueued = false;
  int failNext = 0;
  bool showing = false;
  bool closePressed = false;  // the pointer went down on the close control and has not come up yet
  Show show;
  int nextShowToken = 0;
  std::vector<Banner> banners;  // last is on screen
  int nextBannerOwner = 0;
};

SimState& S() {
  static SimState s;
  return s;
}

// Lets a job run when rounding put its due time just above the clock: due 1.0000005 runs at clock
// 1.0.
constexpr double kTolerance = 1e-6;

}  // namespace

AdKitOptions& AdKitSim::Options() { return S().options; }
void AdKitSim::SetOptions(const AdKitOptions& options) { S().options = options; }

void AdKitSim::Reset() {
  SimState& s = S();
  // Must come before the state is replaced: afterwards showing is false and nothing would remember
  // that a cover is still held.
  if (s.showing) ScreenCover::Take();
  const int generation = s.generation + 1;
  const int nextJob = s.nextJob;
  const int nextToken = s.nextShowToken;
  const int nextOwner = s.nextBannerOwner;
  s = SimState{};
  // Ids keep counting so a stale id from before the reset never names a new job, show or banner.
  s.generation = generation;
  s.nextJob = nextJob;
  s.nextShowToken = nextToken;
  s.nextBannerOwner = nextOwner;
  // With lastSeen left at 0, the next Sync() would add all the game time so far to the new clock.
  s.lastSeen = Time::unscaledTimeAsDouble();
  PrimaryAdKit::Reset();
  AltAdKit::Reset();
  AltAdBanner::Reset();
}

void AdKitSim::Sync() {
  SimState& s = S();
  const double now = Time::unscaledTimeAsDouble();
  // Only forward steps count. If game time reads 10, then 2 after a reset, then 3, the clock gains
  // 0 and then 1.
  if (now > s.lastSeen) s.clock += now - s.lastSeen;
  s.lastSeen = now;
}

AdScreenState AdKitSim::Screen() {
  Sync();
  const SimState& s = S();
  AdScreenState out;
  if (s.showing) {
    out.showing = true;
    out.network = s.show.network;
    out.format = s.show.format;
    out.adUnitId = s.show.adUnitId;
    // With adSeconds 5 and a start at clock 2, clock 4 gives 3 seconds left; clock 8 would give -1
    // and is held at 0.
    out.secondsLeft = static_cast<float>(std::max(0.0, s.options.adSeconds - (s.clock - s.show.started)));
  }
  if (!s.banners.empty()) {
    const Banner& b = s.banners.back();
    out.bannerVisible = true;
    out.bannerNetwork = b.network;
    out.bannerAdUnitId = b.adUnitId;
    out.bannerAtTop = b.top;
  }
  return out;
}

ScreenRect AdKitSim::CloseControl() {
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  // A tenth of the shorter side, at least 56 pixels, with a gap of 0.3 of its size to the top and
  // right edges. On 1920 x 1080 the size is 108 and the corner lies at 1779.6, 939.6.
  const float size = std::max(56.0f, std::min(w, h) * 0.1f);
  return ScreenRect{w - size * 1.3f, h - size * 1.3f, size, size};
}

void AdKitSim::Close() {
  if (!S().showing) return;
  EndShow(Screen().secondsLeft <= 0.0f);
}

void AdKitSim::Skip() {
  if (!S().showing) return;
  EndShow(false);
}

void AdKitSim::Click() {
  SimState& s = S();
  if (!s.showing || !s.show.callbacks.clicked) return;
  After(0.0f, s.show.callbacks.clicked);
}

void AdKitSim::EndShow(bool watched) {
  SimState& s = S();
  if (!s.showing) return;
  // Finds nothing when the automatic close itself got here, because Pump() removes a job before
  // running it.
  Cancel(s.show.autoCloseJob);
  // Taken out before the show is cleared. The callback runs as a later job, when showing is
  // already false, so it can start another ad.
  auto ended = std::move(s.show.callbacks.ended);
  s.showing = false;
  s.closePressed = false;
  ScreenCover::Take();
  s.show = Show{};
  if (ended) After(0.0f, [ended, watched] { ended(watched); });
}

void AdKitSim::FailNextLoads(int count) { S().failNext = std::max(0, count); }

int AdKitSim::PendingJobs() { return static_cast<int>(S().jobs.size()); }

bool AdKitSim::TakeLoadFailure() {
  SimState& s = S();
  // Forced failures are used up first, one per call, before the general failLoads switch decides.
  if (s.failNext > 0) {
    --s.failNext;
    return true;
  }
  return s.options.failLoads;
}

int AdKitSim::After(float seconds, std::function<void()> work) {
  Sync();
  SimState& s = S();
  const int id = ++s.nextJob;
  // A negative delay counts as 0; such a job still waits for a pump and does not run inside this
  // call.
  s.jobs.push_back(Job{id, s.clock + std::max(0.0, static_cast<double>(seconds)), std::move(work)});
  QueuePump();
  return id;
}

void AdKitSim::Cancel(int job) {
  if (job == 0) return;
  std::erase_if(S().jobs, [job](const Job& j) { return j.id == job; });
}

void AdKitSim::QueuePump() {
  SimState& s = S();
  // One pump serves all jobs, so a second is not queued while one is waiting.
  if (s.pumpQueued || s.jobs.empty()) return;
  s.pumpQueued = true;
  const int generation = s.generation;
  MainThread::Post([generation] { Pump(generation); });
}

void AdKitSim::Pump(int generation) {
  SimState& s = S();
  if (generation != s.generation) return;
  s.pumpQueued = false;
  Sync();
  // Work added while this runs waits for the next frame, so a callback that starts a load never sees it end
  // in the same frame.
  const int lastId = s.nextJob;
  for (;;) {
    auto due = s.jobs.end();
    // The strict comparison keeps the job found first when due times are equal, so jobs 4 and 5,
    // both due at 1.0, run in the order they were added.
    for (auto it = s.jobs.begin(); it != s.jobs.end(); ++it)
      if (it->id <= lastId && it->due <= s.clock + kTolerance && (due == s.jobs.end() || it->due < due->due))
        due = it;
    if (due == s.jobs.end()) break;
    // Moved out and erased before the call, because the work may add or cancel jobs, which changes
    // the vector and invalidates the iterator.
    std::function<void()> work = std::move(due->work);
    s.jobs.erase(due);
    work();
    if (generation != S().generation) return;  // the work reset the kits
  }
  QueuePump();
}

bool AdKitSim::BeginShow(AdNetwork network, AdFormat format, const std::string& adUnitId, ShowCallbacks callbacks) {
  SimState& s = S();
  if (s.showing) return false;
  Sync();
  s.showing = true;
  s.show = Show{};
  s.show.token = ++s.nextShowToken;
  s.show.network = network;
  s.show.format = format;
  s.show.adUnitId = adUnitId;
  s.show.started = s.clock;
  s.show.callbacks = std::move(callbacks);
  s.closePressed = false;
  // A press and release on the close control closes the ad; every other touch is the ad's too.
  ScreenCover::Put([](const PointerEdges& e) {
    SimState& now = S();
    const Vec2 at(e.position.x, e.position.y);
    // Press and release must both land on the control: a press elsewhere that slides onto it does
    // not close the ad.
    if (e.pressed) now.closePressed = CloseControl().Contains(at);
    if (!e.released) return;
    const bool onClose = now.closePressed && CloseControl().Contains(at);
    now.closePressed = false;
    if (onClose) Close();
  });
  if (s.show.callbacks.started) After(0.0f, s.show.callbacks.started);
  if (s.options.autoCloseSeconds >= 0.0f) {
    // Ties the job to this ad, so it cannot end a later one.
    const int token = s.show.token;
    s.show.autoCloseJob = After(s.options.autoCloseSeconds, [token] {
      if (S().showing && S().show.token == token) EndShow(!S().options.autoCloseSkips);
    });
  }
  return true;
}

int AdKitSim::NewBannerOwner() { return ++S().nextBannerOwner; }

void AdKitSim::PutBanner(int owner, AdNetwork network, const std::string& adUnitId, bool top) {
  // Removing the old entry keeps one banner per owner and moves a repeated put to the end, on top.
  // With owners 1 and 2 listed, putting 1 again shows 1; taking it down brings 2 back.
  TakeBanner(owner);
  S().banners.push_back(Banner{owner, network, adUnitId, top});
}

void AdKitSim::TakeBanner(int owner) {
  std::erase_if(S().banners, [owner](const Banner& b) { return b.owner == owner; });
}

}  // namespace eng
