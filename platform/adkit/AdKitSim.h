#pragma once
// The simulated side of both ad kits: a clock, the kits' pending work, and what the screen would show.
//
// Real ad kits answer on their own threads; ours answer from the frame. Pending work is kept here and run
// from MainThread's queue (drained at the start of every frame), so every kit callback reaches the game on
// the main thread, in game time, and never inside the call that asked for it. A pump is queued only while
// work is pending.
//
// A full-screen test ad is a screen of its own: while it shows it holds a ScreenCover, so the game stands
// still under it and the pointer is the ad's. A press and release on its close control (CloseControl())
// closes it, watched once the countdown is over, skipped before. Frontends read Screen() to draw the ad and
// the banner strip. The kits keep the unscaled clock, so a countdown runs while the game stands still.
// autoCloseSeconds lets tests have shown ads end by themselves. Main thread only.
#include <functional>
#include <string>

#include "platform/ui/UiLayout.h"

namespace eng {

enum class AdNetwork { None, Primary, Alt };
// The second network only knows placements; what kind of ad a placement holds is its own business.
enum class AdFormat { Interstitial, Rewarded, Banner, Placement };

struct AdKitOptions {
  float initSeconds = 0.25f;   // until a network reports that it is initialised
  float loadSeconds = 1.0f;    // until a requested ad or banner has loaded
  bool failLoads = false;      // every load fails (no fill)
  bool failAltInitialization = false;
  float adSeconds = 5.0f;      // countdown of a shown full-screen ad
  float autoCloseSeconds = -1.0f;  // < 0: a shown ad waits for Close/Skip; otherwise it ends by itself
  bool autoCloseSkips = false;     // an automatic end counts as skipped instead of watched
};

struct AdScreenState {
  bool showing = false;  // a full-screen ad covers the game
  AdNetwork network = AdNetwork::None;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  float secondsLeft = 0.0f;  // countdown; at 0 a close counts as watched
  bool bannerVisible = false;
  AdNetwork bannerNetwork = AdNetwork::None;
  std::string bannerAdUnitId;
  bool bannerAtTop = false;
};

class AdKitSim {
 public:
  static AdKitOptions& Options();
  static void SetOptions(const AdKitOptions& options);
  // Forgets every ad, banner, initialisation and pending callback, and restores the default options.
  static void Reset();

  static AdScreenState Screen();
  // Where the shown ad's close control is, in pixels of the current screen (origin bottom-left).
  static ScreenRect CloseControl();
  // The close button: the ad counts as watched once its countdown is over, skipped before.
  static void Close();
  // Ends the shown ad as skipped.
  static void Skip();
  // A tap on the shown ad.
  static void Click();
  // The next `count` loads fail, whatever failLoads says.
  static void FailNextLoads(int count);
  static int PendingJobs();

  // --- For the kits -------------------------------------------------------------------------------------
  // Runs `work` from the frame, `seconds` of game time from now (at the earliest on the next frame).
  static int After(float seconds, std::function<void()> work);
  static void Cancel(int job);
  // Whether the load being started now should fail.
  static bool TakeLoadFailure();

  struct ShowCallbacks {
    std::function<void()> started;
    std::function<void()> clicked;
    std::function<void(bool watched)> ended;
  };
  // Puts a full-screen ad up; false when one is already showing. Callbacks come from the frame.
  static bool BeginShow(AdNetwork network, AdFormat format, const std::string& adUnitId, ShowCallbacks callbacks);

  // The banner strip shows the banner of the last owner that put one up. Owners are ids from NewBannerOwner.
  static int NewBannerOwner();
  static void PutBanner(int owner, AdNetwork network, const std::string& adUnitId, bool top);
  static void TakeBanner(int owner);

 private:
  static void Sync();
  static void Pump(int generation);
  static void QueuePump();
  static void EndShow(bool watched);
};

}  // namespace eng
