// The simulated ad kits as the game relies on them: answers come later, from the frame, on the main thread;
// a destroyed ad or listener never hears back; the screen state follows what is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/adkit/AdKitSim.h"
#include "platform/adkit/AltAdBanner.h"
#include "platform/adkit/AltAdKit.h"
#include "platform/adkit/BannerView.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/adkit/PrimaryAdKit.h"
#include "platform/adkit/RewardedAd.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/ScreenCover.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Starts each test from a freshly reset simulator with fixed timings: 0.5 s to initialise, 1 s to
// load and 3 s of ad. The run lengths in the tests are chosen around these numbers, so changing
// one here means checking them too. The simulator's state is not held by the fixture, hence the
// reset on both sides.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdKitSim::Reset();
    AdKitOptions o;
    o.initSeconds = 0.5f;
    o.loadSeconds = 1.0f;
    o.adSeconds = 3.0f;
    AdKitSim::SetOptions(o);
  }
  void TearDown() override { AdKitSim::Reset(); }
  // frames is built from rt, so rt has to be declared first: members are constructed in
  // declaration order.
  Runtime rt;
  test::FrameDriver frames{rt};
};

// Records every call a second-network listener receives.
class Recorder : public IAltAdsInitializationListener, public IAltAdsLoadListener, public IAltAdsShowListener {
 public:
  // Each call becomes one string in arrival order, so a test can compare content and order at
  // once. The message text is kept for a failed initialisation; load and show failures record just
  // the placement and the error name.
  std::vector<std::string> calls;
  void OnInitializationComplete() override { calls.push_back("init"); }
  void OnInitializationFailed(AltAdsInitializationError e, const std::string& m) override {
    calls.push_back("init-failed " + std::string(Name(e)) + " " + m);
  }
  void OnAdsAdLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
  void OnAdsFailedToLoad(const std::string& p, AltAdsLoadError e, const std::string&) override {
    calls.push_back("load-failed " + p + " " + std::string(Name(e)));
  }
  void OnAdsShowFailure(const std::string& p, AltAdsShowError e, const std::string&) override {
    calls.push_back("show-failed " + p + " " + std::string(Name(e)));
  }
  void OnAdsShowStart(const std::string& p) override { calls.push_back("start " + p); }
  void OnAdsShowClick(const std::string& p) override { calls.push_back("click " + p); }
  void OnAdsShowComplete(const std::string& p, AltAdsShowCompletionState s) override {
    calls.push_back("complete " + p + " " + std::string(Name(s)));
  }
};

using Calls = std::vector<std::string>;

// Counts its frames, its clicks and the pointer presses it sees: the game under an ad.
class GameUnderAd : public Component {
 public:
  // pressesSeen counts frames in which a press begins, heldFrames those in which the button is
  // down: a press held for several frames adds 1 to the first and several to the second.
  int updates = 0, clicks = 0, pressesSeen = 0, heldFrames = 0;
  void Update() override {
    ++updates;
    pressesSeen += Input::GetMouseButtonDown(0) ? 1 : 0;
    heldFrames += Input::GetMouseButton(0) ? 1 : 0;
  }
  void Count() { ++clicks; }
  static void Reflect(TypeBuilder<GameUnderAd>& t) { t.Op("Count", &GameUnderAd::Count); }
};
Registration<GameUnderAd> gameUnderAdRegistration("AdKitTestGameUnderAd");

TEST_F(KitTest, FullScreenAdLoadsAfterTheDelayFromTheFrameAndShowsOnce) {
  InterstitialAd ad("inter-1");
  int loaded = 0, closed = 0;
  std::string sender;
  ad.OnAdLoaded().Subscribe([&](const AdEventSender& s, const AdEventArgs&) {
    ++loaded;
    sender = s.adUnitId;
  });
  ad.OnAdClosed().Subscribe([&](const AdEventSender&, const AdEventArgs&) { ++closed; });
  ad.LoadAd(AdRequest::Builder().Build());
  EXPECT_FALSE(ad.IsLoaded()) << "a load never finishes inside the call";
  // A load takes 1 s: 0.9 s falls short of it, and 0.2 s more makes 1.1 s, past it.
  frames.RunSeconds(0.9);
  EXPECT_FALSE(ad.IsLoaded());
  frames.RunSeconds(0.2);
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(sender, "inter-1");

  ad.Show();
  AdScreenState screen = AdKitSim::Screen();
  EXPECT_TRUE(screen.showing);
  EXPECT_EQ(screen.network, AdNetwork::Primary);
  EXPECT_EQ(screen.format, AdFormat::Interstitial);
  EXPECT_EQ(screen.adUnitId, "inter-1");
  EXPECT_FLOAT_EQ(screen.secondsLeft, 3.0f);
  EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is spent";
  frames.RunSeconds(1.0);
  EXPECT_NEAR(AdKitSim::Screen().secondsLeft, 2.0f, 0.05f);

  AdKitSim::Close();
  EXPECT_FALSE(AdKitSim::Screen().showing);
  EXPECT_EQ(closed, 0) << "the closed event comes from the next frame";
  frames.Run(1);
  EXPECT_EQ(closed, 1);

  ad.LoadAd(AdRequest::Builder().Build());  // spent: refused
  frames.RunSeconds(2.0);
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_EQ(MainThread::Pending(), 0) << "no pump stays queued once the kit is idle";
}

TEST_F(KitTest, FailedLoadsReportAndNeverLoad) {
  RewardedAd noId("");
  RewardedAd told("rw");
  std::vector<std::string> failures;
  for (RewardedAd* ad : {&noId, &told})
    ad->OnAdFailedToLoad().Subscribe(
        [&](const AdEventSender& s, const AdEventArgs& a) { failures.push_back(s.adUnitId + ":" + a.message); });
  // The single forced failure goes to told, which loads first; noId fails by its empty identifier
  // instead. The expected list also fixes the order of the reports: the ad asked first answers
  // first.
  AdKitSim::FailNextLoads(1);
  told.LoadAd(AdRequest::Builder().Build());
  noId.LoadAd(AdRequest::Builder().Build());
  frames.RunSeconds(1.5);
  EXPECT_FALSE(told.IsLoaded());
  EXPECT_FALSE(noId.IsLoaded());
  EXPECT_EQ(failures, (std::vector<std::string>{"rw:No fill (simulated)", ":No ad unit identifier"}));
}

TEST_F(KitTest, AHandlerMayDestroyTheAdWhoseEventItHandles) {
  auto ad = std::make_unique<InterstitialAd>("inter");
  int reloads = 0;
  // The game's pattern: on close, drop the ad and load a fresh one.
  std::function<void()> request = [&] {
    // After a close, this assignment destroys the ad whose closed event is still being delivered,
    // and the kit has to cope with that. The handlers capture ad and request by reference, so both
    // must outlive them.
    ad = std::make_unique<InterstitialAd>("inter");
    ad->OnAdClosed().Subscribe([&](const AdEventSender&, const AdEventArgs&) {
      ++reloads;
      // Kept last: the call replaces the ad this handler was subscribed on, so no capture is used
      // after it.
      request();
    });
    ad->LoadAd(AdRequest::Builder().Build());
  };
  request();
  frames.RunSeconds(1.1);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  AdKitSim::Skip();
  frames.Run(1);
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(ad->IsLoaded());
  frames.RunSeconds(1.1);
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(KitTest, DestroyedAdsAndListenersHearNothing) {
  int calls = 0;
  {
    // The block ends while the load is pending, so the ad is destroyed before its answer is due.
    RewardedAd ad("rw");
    ad.OnAdLoaded().Subscribe([&](const AdEventSender&, const AdEventArgs&) { ++calls; });
    ad.LoadAd(AdRequest::Builder().Build());
  }
  BannerView banner("b", AdSize::Banner(), AdPosition::Bottom);
  banner.OnAdLoaded().Subscribe([&](const AdEventSender&, const AdEventArgs&) { ++calls; });
  banner.LoadAd(AdRequest::Builder().Build());
  banner.Destroy();

  AltAdKit::Initialize("game", true, true, nullptr);
  auto listener = std::make_unique<Recorder>();
  AltAdKit::Load("p", listener.get());
  // The listener is deleted while the load still waits for initialisation; the 2 s run leaves room
  // for 0.5 s of that and 1 s of loading.
  listener.reset();
  frames.RunSeconds(2.0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(AltAdKit::IsReady("p")) << "the content still loaded; only the listener is gone";
}

TEST_F(KitTest, AShownAdOutlivesItsObjectButRaisesNothing) {
  auto ad = std::make_unique<InterstitialAd>("inter");
  int closed = 0;
  ad->OnAdClosed().Subscribe([&](const AdEventSender&, const AdEventArgs&) { ++closed; });
  ad->LoadAd(AdRequest::Builder().Build());
  frames.RunSeconds(1.1);
  ad->Show();
  ad.reset();
  EXPECT_TRUE(AdKitSim::Screen().showing) << "the player still sees the ad";
  AdKitSim::Close();
  frames.Run(2);
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(AdKitSim::Screen().showing);
}

TEST_F(KitTest, AltKitHoldsLoadsUntilInitialisedAndReportsShows) {
  Recorder r;
  AltAdKit::Load("early", &r);
  frames.Run(1);
  EXPECT_EQ(r.calls, (Calls{"load-failed early INITIALIZE_FAILED"})) << "nobody initialised the kit";
  r.calls.clear();

  AltAdKit::Initialize("game-7", false, true, &r);
  AltAdKit::Load("p", &r);
  // At 0.6 s the 0.5 s initialisation is over, but the load starts counting only then and is due
  // at about 1.5 s; the later run of 1 s takes the clock to 1.6 s.
  frames.RunSeconds(0.6);
  EXPECT_EQ(r.calls, (Calls{"init"}));
  EXPECT_EQ(AltAdKit::gameId(), "game-7");
  EXPECT_FALSE(AltAdKit::testMode());
  frames.RunSeconds(1.0);
  EXPECT_EQ(r.calls, (Calls{"init", "loaded p"}));

  r.calls.clear();
  // The three answers arrive on the next frame in call order, refusals included: a refusal neither
  // overtakes the start of the accepted show nor waits for its end.
  AltAdKit::Show("other", &r);
  AltAdKit::Show("p", &r);
  AltAdKit::Show("p", &r);  // the one load was spent by the first show
  frames.Run(1);
  EXPECT_EQ(r.calls, (Calls{"show-failed other NOT_READY", "start p", "show-failed p NOT_READY"}));
  AdKitSim::Click();
  frames.RunSeconds(3.1);
  AdKitSim::Close();
  frames.Run(1);
  EXPECT_EQ(r.calls.back(), "complete p COMPLETED") << "closed after the countdown: watched";
  EXPECT_EQ(r.calls[r.calls.size() - 2], "click p");
}

// Each case repeats the same load and show on a reset kit and differs in how the show ends. A
// close counts as completed once the countdown is over, while a skip counts as skipped even then.
TEST_F(KitTest, HowAShowEndsDecidesItsCompletion) {
  struct Case {
    const char* name;
    std::function<void(test::FrameDriver&)> end;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"close before the countdown", [](test::FrameDriver& f) { f.RunSeconds(1.0); AdKitSim::Close(); },
       "complete p SKIPPED"},
      {"close after the countdown", [](test::FrameDriver& f) { f.RunSeconds(3.1); AdKitSim::Close(); },
       "complete p COMPLETED"},
      {"skip after the countdown", [](test::FrameDriver& f) { f.RunSeconds(3.1); AdKitSim::Skip(); },
       "complete p SKIPPED"},
      {"headless auto close", [](test::FrameDriver& f) {
         AdKitSim::Options().autoCloseSeconds = 0.5f;
         // 0.4 s is short of the 0.5 s automatic close, so the ad still shows; the 0.2 s run after
         // this function takes it to 0.6 s, past the close.
         f.RunSeconds(0.4);
         EXPECT_TRUE(AdKitSim::Screen().showing);
       },
       "complete p COMPLETED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdKitSim::Reset();
    AdKitSim::Options().initSeconds = 0.1f;
    AdKitSim::Options().adSeconds = 3.0f;
    Recorder r;
    AltAdKit::Initialize("g", true, true, &r);
    AltAdKit::Load("p", &r);
    // Initialisation is cut to 0.1 s in this test, which leaves 1.2 s of this wait for the load.
    frames.RunSeconds(1.3);
    const bool autoClose = std::string(c.name) == "headless auto close";
    // Set for this one case: in the others an automatic close at 0.5 s would end the show before
    // the test does.
    if (autoClose) AdKitSim::Options().autoCloseSeconds = 0.5f;
    AltAdKit::Show("p", &r);
    c.end(frames);
    frames.RunSeconds(autoClose ? 0.2 : 0.02);
    EXPECT_FALSE(AdKitSim::Screen().showing);
    EXPECT_EQ(r.calls.back(), c.expected);
  }
}

// A page with a full-size button counts what reaches the game: first with no ad, then under one,
// then while a press outlasts one. The counters carry over between these phases, so each
// expectation builds on the earlier taps.
TEST_F(KitTest, AFullScreenAdStopsTheGameAndTakesThePointerUntilItsCloseControlIsPressed) {
  Screen::SetSize(540, 960);
  SceneObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& page = rt.CreateObject("Play", &canvas.transform());
  page.transform().rect.anchorMin = Vec2(0, 0);
  // Anchors from corner to corner stretch the page over the 540 by 960 canvas, so a tap at its
  // centre, (270, 480), hits the button.
  page.transform().rect.anchorMax = Vec2(1, 1);
  auto& game = page.AddComponent<GameUnderAd>();
  page.AddComponent<Button>().onClick.calls.push_back(EventCall{page.ref(), "AdKitTestGameUnderAd", "Count", {}});
  // Press and release fall in separate frames, so the input code sees each of them; a tap
  // therefore costs two frames.
  auto tap = [&](float x, float y) {
    frames.PointerDown(x, y);
    frames.Run(1);
    frames.PointerUp();
    frames.Run(1);
  };
  InterstitialAd ad("inter");
  int closed = 0;
  ad.OnAdClosed().Subscribe([&](const AdEventSender&, const AdEventArgs&) { ++closed; });
  ad.LoadAd(AdRequest::Builder().Build());
  frames.RunSeconds(1.1);
  tap(270, 480);
  ASSERT_EQ(game.clicks, 1) << "the page's control works before the ad";

  ad.Show();
  // Both values are taken with the ad already up, so a change in either means the game ran
  // underneath it.
  const float gameTime = Time::time();
  const int updates = game.updates;
  frames.RunSeconds(1.0);
  EXPECT_TRUE(ScreenCover::up());
  EXPECT_EQ(Time::time(), gameTime) << "game time stands still under the ad";
  EXPECT_EQ(game.updates, updates) << "no component runs under the ad";
  EXPECT_NEAR(AdKitSim::Screen().secondsLeft, 2.0f, 0.05f) << "the ad's own countdown runs";
  tap(270, 480);
  frames.PointerDown(100, 100);  // a drag started under the ad and still held when it ends
  frames.Run(1);
  EXPECT_EQ(game.clicks, 1) << "the control under the ad cannot be pressed";
  frames.PointerUp();
  frames.Run(1);

  // The close control: its countdown first, then a press and release on it.
  const ScreenRect close = AdKitSim::CloseControl();
  const Vec2 centre(close.x + close.w / 2, close.y + close.h / 2);
  EXPECT_GT(centre.x, 270.0f);
  EXPECT_GT(centre.y, 480.0f);
  frames.RunSeconds(2.1);
  EXPECT_TRUE(AdKitSim::Screen().showing);
  EXPECT_LE(AdKitSim::Screen().secondsLeft, 0.0f);
  tap(10, 10);  // off the control
  EXPECT_TRUE(AdKitSim::Screen().showing);
  frames.PointerDown(centre.x, centre.y);
  frames.Run(1);
  frames.PointerMove(10, 10);  // slides off before the release: not a press of the control
  frames.Run(1);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_TRUE(AdKitSim::Screen().showing);
  frames.PointerDown(centre.x, centre.y);
  frames.Run(1);
  frames.PointerUp();
  frames.Run(2);
  EXPECT_FALSE(AdKitSim::Screen().showing);
  EXPECT_FALSE(ScreenCover::up());
  EXPECT_EQ(closed, 1);
  EXPECT_GT(Time::time(), gameTime) << "the game goes on once the ad is gone";
  EXPECT_GT(game.updates, updates);
  // Five presses were made while the ad was up, counting the slide and the final close; none of
  // them may show in this count.
  EXPECT_EQ(game.pressesSeen, 1) << "only the press before the ad reached the game";
  EXPECT_EQ(game.clicks, 1);

  // A press made under an ad stays the ad's while it is held after the ad ends.
  InterstitialAd next("inter-2");  // an interstitial object shows once
  next.LoadAd(AdRequest::Builder().Build());
  frames.RunSeconds(1.1);
  ASSERT_TRUE(next.IsLoaded());
  next.Show();
  frames.Run(1);
  ASSERT_TRUE(AdKitSim::Screen().showing);
  frames.PointerDown(270, 480);
  frames.Run(1);
  AdKitSim::Close();
  // Taken with the ad closed and the pointer still down: if the held press passed to the game, the
  // five frames below would raise the count.
  const int held = game.heldFrames;
  frames.Run(5);
  EXPECT_EQ(game.heldFrames, held);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_EQ(game.clicks, 1);
  tap(270, 480);
  EXPECT_EQ(game.clicks, 2) << "the next press is the game's again";
}

TEST_F(KitTest, OneFullScreenAdAtATime) {
  InterstitialAd a("a");
  RewardedAd b("b");
  a.LoadAd(AdRequest::Builder().Build());
  b.LoadAd(AdRequest::Builder().Build());
  frames.RunSeconds(1.1);
  a.Show();
  b.Show();
  EXPECT_EQ(AdKitSim::Screen().adUnitId, "a");
  EXPECT_TRUE(b.IsLoaded()) << "a refused show leaves the ad loaded";
}

// Two banners from different networks share one strip. The latest one shown wins, and hiding it
// brings back the one still shown beneath.
TEST_F(KitTest, BannerStripShowsTheLastShownBanner) {
  BannerView first("b1", AdSize::Banner(), AdPosition::Bottom);
  first.LoadAd(AdRequest::Builder().Build());
  // A show made before the load finishes is remembered: the banner appears without a second call
  // once it has loaded.
  first.Show();
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible) << "nothing to show before it has loaded";
  frames.RunSeconds(1.1);
  AdScreenState s = AdKitSim::Screen();
  EXPECT_TRUE(s.bannerVisible);
  EXPECT_EQ(s.bannerAdUnitId, "b1");
  EXPECT_FALSE(s.bannerAtTop);

  AltAdKit::Initialize("g", true, true, nullptr);
  AltAdBanner::SetPosition(AltBannerPosition::TopCenter);
  int loaded = 0;
  // The three slots are the owner's lifetime, the loaded callback and the failure callback; no
  // owner is given here.
  AltAdBanner::Load("b2", AltBannerLoadOptions{nullptr, [&] { ++loaded; }, nullptr});
  frames.RunSeconds(2.0);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(AdKitSim::Screen().bannerAdUnitId, "b1") << "loading alone does not show";
  AltAdBanner::Show("b2");
  s = AdKitSim::Screen();
  EXPECT_EQ(s.bannerAdUnitId, "b2");
  EXPECT_TRUE(s.bannerAtTop);
  AltAdBanner::Hide();
  EXPECT_EQ(AdKitSim::Screen().bannerAdUnitId, "b1");
  EXPECT_TRUE(AltAdBanner::isLoaded()) << "hiding keeps the banner";
  first.Hide();
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible);
}

TEST_F(KitTest, AltBannerCallbacksSkipADeadOwner) {
  AltAdKit::Initialize("g", true, true, nullptr);
  Lifetime owner = MakeLifetime();
  std::vector<std::string> seen;
  // The first load gives just a failure callback and the second just a loaded one, so both kinds
  // are checked against the dead owner.
  AltAdBanner::Load("", AltBannerLoadOptions{owner, nullptr, [&](const std::string& m) { seen.push_back(m); }});
  AltAdBanner::Load("b", AltBannerLoadOptions{owner, [&] { seen.push_back("loaded"); }, nullptr});
  // The owner dies before the load can finish, so neither callback may run, yet the banner itself
  // still loads.
  owner->alive = false;
  frames.RunSeconds(2.0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(AltAdBanner::isLoaded());
}

TEST_F(KitTest, ResetForgetsPendingWorkAndAGameTimeResetDoesNotStallIt) {
  RewardedAd ad("rw");
  int loaded = 0;
  ad.OnAdLoaded().Subscribe([&](const AdEventSender&, const AdEventArgs&) { ++loaded; });
  ad.LoadAd(AdRequest::Builder().Build());
  frames.RunSeconds(0.5);
  Time::Reset();  // a new session restarts game time at 0
  // 0.5 s before the time reset and 0.6 s after it make 1.1 s, enough for the 1 s load. A kit that
  // counted by game time would restart at 0, reach just 0.6 s and not finish.
  frames.RunSeconds(0.6);
  EXPECT_EQ(loaded, 1) << "kit time kept counting across the reset";

  PrimaryAdKit::Initialize(nullptr);
  EXPECT_TRUE(PrimaryAdKit::IsInitializing());
  // Comes while an initialisation of 0.5 s is under way. The job must be dropped and not just
  // delayed, which the further 1 s run confirms.
  AdKitSim::Reset();
  EXPECT_EQ(AdKitSim::PendingJobs(), 0);
  EXPECT_FALSE(PrimaryAdKit::IsInitializing());
  frames.RunSeconds(1.0);
  EXPECT_FALSE(PrimaryAdKit::IsInitialized());
}

}  // namespace
