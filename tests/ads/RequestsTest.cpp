// The seven request classes: their log lines, when they load and reload, what Show returns.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/NoRequestAds.h"
#include "ads/RequestBannerAds.h"
#include "ads/RequestBannerAdsAlt.h"
#include "ads/RequestInterstitialAds.h"
#include "ads/RequestInterstitialAdsAlt.h"
#include "ads/RequestRewardeAds.h"
#include "ads/RequestRewardeAdsAlt.h"
#include "platform/adkit/AltAdBanner.h"
#include "platform/adkit/AltAdKit.h"

using namespace ads_test;
using eng::AdKitSim;
using Lines = std::vector<std::string>;

namespace {

// Builds request objects directly, without an ad component, manager or store between them and the
// simulated kit. Constructing a real request starts its load, running frames lets the kit answer,
// and the results are read from Show, the simulated screen and the log. Tests of the alternative
// network call InitAlt first and, where they compare the whole log, clear it afterwards. EndShow
// has to finish a showing ad before its replacement or reload can be checked.
class RequestsTest : public AdsFixture {
 protected:
  void InitAlt() {
    eng::AltAdKit::Initialize("game", true, true, nullptr);
    // Initialisation takes 0.25 s with the test options, so 0.3 s gets past it.
    RunSeconds(0.3);
  }
  // Lets a shown ad end: watched to the end, or skipped.
  void EndShow(bool watched) {
    // An ad lasts 5 s: after 5.1 s it can be closed as watched, while after 1 s it is still
    // running and is skipped.
    RunSeconds(watched ? 5.1 : 1.0);
    if (watched)
      AdKitSim::Close();
    else
      AdKitSim::Skip();
    // Gives the end of the ad time to reach the request before the caller looks at it.
    RunSeconds(0.05);
  }
};

TEST_F(RequestsTest, FirstNetworkFullScreenRequestsLogTheirIdentifierOnTwoLines) {
  AdsGameMobile::RequestInterstitialAds inter("inter-1");
  AdsGameMobile::RequestRewardeAds reward("reward-1");
  AdsGameMobile::RequestBannerAds banner("banner-1");
  // Compares the complete log, so an extra line fails too. Label and identifier are separate
  // entries here, whereas the alternative network joins them in one.
  EXPECT_EQ(log.Texts(), (Lines{"InterstitialAd_ID :", "inter-1", "RewardAd_ID :", "reward-1", "BannerAd_ID :",
                                "banner-1"}));
}

TEST_F(RequestsTest, InterstitialShowsOnceLoadedAndReloadsAfterEveryClose) {
  AdsGameMobile::RequestInterstitialAds r("inter-1");
  ASSERT_TRUE(r.interstitial);
  // Kept only to compare addresses; the request may have let go of the object by then, so do not
  // dereference it.
  eng::InterstitialAd* loading = r.interstitial.get();
  EXPECT_FALSE(r.Show()) << "not loaded yet";
  EXPECT_NE(r.interstitial.get(), loading) << "an unloaded Show starts a fresh load";
  // Counted from the replacement made by the refused Show, not from construction.
  RunSeconds(1.1);
  ASSERT_TRUE(r.interstitial->IsLoaded());

  eng::InterstitialAd* shown = r.interstitial.get();
  EXPECT_TRUE(r.Show());
  EXPECT_EQ(AdKitSim::Screen().adUnitId, "inter-1");
  EndShow(true);
  EXPECT_NE(r.interstitial.get(), shown) << "a closed interstitial is replaced";
  EXPECT_FALSE(r.interstitial->IsLoaded());
  // This refusal starts yet another load, so the 1.1 s below counts from here.
  EXPECT_FALSE(r.Show()) << "second Show before the new load finished";
  RunSeconds(1.1);
  EXPECT_TRUE(r.Show());

  r.Stop();
  // Stop destroys the ad but keeps the pointer, which is why it can still be asked.
  EXPECT_TRUE(r.interstitial->IsDestroyed());
}

TEST_F(RequestsTest, RewardedReloadsAfterCloseAndStopLeavesIt) {
  AdsGameMobile::RequestRewardeAds r("reward-1");
  RunSeconds(1.1);
  r.Stop();
  EXPECT_TRUE(r.rewardedAd->IsLoaded()) << "Stop does nothing to a rewarded ad";
  EXPECT_TRUE(r.Show());
  EXPECT_EQ(AdKitSim::Screen().format, eng::AdFormat::Rewarded);
  // Ended early on purpose: here the reload follows any close, while the alternative network's
  // rewarded ad reloads only after a completed one.
  EndShow(false);
  EXPECT_FALSE(r.Show()) << "closed: a new one is loading";
  RunSeconds(1.1);
  EXPECT_TRUE(r.Show());
}

TEST_F(RequestsTest, FirstNetworkLoadFailuresAreNotObservedButNeverShow) {
  // One failure is used up by the constructor's load and the other by the load that the first
  // refused Show starts. The second refusal starts the third load, which succeeds.
  AdKitSim::FailNextLoads(2);
  AdsGameMobile::RequestInterstitialAds r("inter-1");
  RunSeconds(1.1);
  EXPECT_FALSE(r.Show()) << "the first load failed; this starts the second, which fails too";
  RunSeconds(1.1);
  EXPECT_FALSE(r.Show());
  RunSeconds(1.1);
  EXPECT_TRUE(r.Show());
  // Failed loads leave no error entry on this network, unlike on the alternative one.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(RequestsTest, FirstNetworkBannerShowsItselfOnceLoadedAndStopRemovesIt) {
  AdsGameMobile::RequestBannerAds r("banner-1");
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible);
  RunSeconds(1.1);
  eng::AdScreenState s = AdKitSim::Screen();
  EXPECT_TRUE(s.bannerVisible) << "shown on load, without any Show()";
  EXPECT_EQ(s.bannerAdUnitId, "banner-1");
  EXPECT_FALSE(s.bannerAtTop);
  EXPECT_EQ(r.bannerView->size().height, eng::AdSize::Banner().height);
  EXPECT_TRUE(r.Show());
  r.Stop();
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible);
  // Stop gives the banner up for good; the alternative banner is only hidden and can be shown
  // again.
  EXPECT_FALSE(r.Show()) << "no banner left after Stop";
}

TEST_F(RequestsTest, AltRewardedLoadsShowsAndReloadsOnlyAfterACompletedShow) {
  InitAlt();
  log.Clear();
  AdsGameMobile::RequestRewardeAdsAlt r("rw");
  EXPECT_EQ(log.Texts(), (Lines{"Reward_AltAds_ID :rw", "Loading Ad: rw"}));
  EXPECT_FALSE(r.Show()) << "nothing loaded: only a new load starts";
  // One line from the constructor and one from the refused Show. Both loads run to their end,
  // hence two loaded lines below.
  EXPECT_EQ(log.Count("Loading Ad: rw"), 2);
  RunSeconds(1.1);
  EXPECT_TRUE(r.adload);
  EXPECT_EQ(log.Count("Ad Loaded: rw"), 2);

  EXPECT_TRUE(r.Show());
  // Lowered as soon as the show starts, so the flag tells whether a further Show could succeed.
  EXPECT_FALSE(r.adload);
  EXPECT_EQ(AdKitSim::Screen().adUnitId, "rw");
  EndShow(true);
  EXPECT_EQ(log.Count("Alt Ads Rewarded Ad Completed"), 1);
  EXPECT_EQ(log.Count("Loading Ad: rw"), 2) << "the reload after completion logs no loading line";
  RunSeconds(1.1);
  EXPECT_TRUE(r.adload) << "the next ad loaded by itself";

  EXPECT_TRUE(r.Show());
  EndShow(false);
  EXPECT_EQ(log.Count("Alt Ads Rewarded Ad Completed"), 1);
  // Twice the loading time, so a reload started by the skip would have finished.
  RunSeconds(2.0);
  EXPECT_FALSE(r.adload) << "a skipped show loads nothing";
}

TEST_F(RequestsTest, AltInterstitialLoadsAgainOnlyWhenAskedToShow) {
  InitAlt();
  log.Clear();
  AdsGameMobile::RequestInterstitialAdsAlt r("it");
  EXPECT_EQ(log.Texts(), (Lines{"Interstitial_AltAds_ID :it", "Loading Ad: it"}));
  EXPECT_FALSE(r.Show());
  RunSeconds(1.1);
  EXPECT_TRUE(r.adLoad);
  EXPECT_FALSE(log.Contains("Ad Loaded")) << "the interstitial logs nothing on load";
  EXPECT_TRUE(r.Show());
  EXPECT_FALSE(r.adLoad);
  EndShow(true);
  // Even an ad watched to the end starts no load here; 2 s would have been enough for one.
  RunSeconds(2.0);
  EXPECT_FALSE(r.adLoad);
  EXPECT_EQ(log.Count("Loading Ad: it"), 2);
  EXPECT_FALSE(r.Show());
  EXPECT_EQ(log.Count("Loading Ad: it"), 3);
  RunSeconds(1.1);
  EXPECT_TRUE(r.Show());
}

TEST_F(RequestsTest, AltLoadedEventOfAnotherPlacementIsNotOurs) {
  InitAlt();
  AdsGameMobile::RequestRewardeAdsAlt rewarded("rw");
  AdsGameMobile::RequestInterstitialAdsAlt inter("it");
  RunSeconds(1.1);
  // Lowered by hand after both real loads, so a flag that is up later can only come from the
  // foreign placement.
  rewarded.adload = false;
  inter.adLoad = false;
  // The kit answers each listener with the placement it loaded.
  eng::AltAdKit::Load("other", &rewarded);
  eng::AltAdKit::Load("other", &inter);
  RunSeconds(1.1);
  // The rewarded request logs whatever placement was loaded but raises its flag only for its own;
  // the interstitial does neither.
  EXPECT_EQ(log.Count("Ad Loaded: other"), 1);
  EXPECT_FALSE(rewarded.adload);
  EXPECT_FALSE(inter.adLoad);
}

TEST_F(RequestsTest, AltFailuresAreLoggedWithTheirTexts) {
  InitAlt();
  AdKitSim::FailNextLoads(2);
  AdsGameMobile::RequestRewardeAdsAlt rewarded("rw");
  AdsGameMobile::RequestInterstitialAdsAlt inter("it");
  RunSeconds(1.1);
  // The two classes word the same failure differently, in the place of the colon and the dash, so
  // the texts are compared in full.
  EXPECT_EQ(log.Count("Error loading Ad Unit rw: NO_FILL - No fill (simulated)"), 1);
  EXPECT_EQ(log.Count("Error loading Ad Unit: it - NO_FILL - No fill (simulated)"), 1);

  // Both load again; then one shows while the other tries to.
  rewarded.Show();
  // Both calls are refused because the loads failed; they are made for the new loads they start.
  inter.Show();
  RunSeconds(1.1);
  ASSERT_TRUE(rewarded.Show());
  EXPECT_TRUE(inter.Show()) << "the show started as far as the request can tell";
  // The kit reports the clash through the listener afterwards, so Show has already returned true
  // by then.
  RunSeconds(0.05);
  EXPECT_EQ(log.Count("Error showing Ad Unit it: ALREADY_SHOWING - Another ad is showing"), 1);
}

TEST_F(RequestsTest, AltBannerLoadsAtBottomCentreAndShowsItself) {
  InitAlt();
  log.Clear();
  AdsGameMobile::RequestBannerAdsAlt r("ban");
  // No loading line here, unlike the other two requests of this network.
  EXPECT_EQ(log.Texts(), (Lines{"Banner_AltAds_ID :ban"}));
  EXPECT_EQ(eng::AltAdBanner::Position(), eng::AltBannerPosition::BottomCenter);
  EXPECT_FALSE(r.Show()) << "not loaded yet";
  RunSeconds(1.1);
  EXPECT_TRUE(r.adLoad);
  EXPECT_EQ(log.Count("Banner loaded"), 1);
  eng::AdScreenState s = AdKitSim::Screen();
  EXPECT_TRUE(s.bannerVisible);
  EXPECT_EQ(s.bannerNetwork, eng::AdNetwork::Alt);
  EXPECT_FALSE(s.bannerAtTop);
  r.Stop();
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible);
  EXPECT_TRUE(eng::AltAdBanner::isLoaded()) << "Stop hides without destroying";
  // No time passes between Stop and this call, so the banner returns without a new load.
  EXPECT_TRUE(r.Show());
  EXPECT_TRUE(AdKitSim::Screen().bannerVisible);
}

TEST_F(RequestsTest, AltBannerErrorsAreLogged) {
  InitAlt();
  AdsGameMobile::RequestBannerAdsAlt noId("");
  RunSeconds(0.05);
  EXPECT_EQ(log.Count("Banner Error: The placement identifier is empty"), 1);
  // Set only after the first banner has had its error, so the failure falls to the second one.
  AdKitSim::FailNextLoads(1);
  AdsGameMobile::RequestBannerAdsAlt failing("ban");
  RunSeconds(1.1);
  EXPECT_EQ(log.Count("Banner Error: No fill (simulated)"), 1);
  EXPECT_FALSE(failing.adLoad);
}

TEST_F(RequestsTest, RequestsGoneBeforeTheKitAnswersHearNothing) {
  InitAlt();
  {
    // All five go out of scope before a frame runs, while their loads are still under way.
    AdsGameMobile::RequestRewardeAdsAlt r("rw");
    AdsGameMobile::RequestInterstitialAdsAlt i("it");
    AdsGameMobile::RequestBannerAdsAlt b("ban");
    AdsGameMobile::RequestInterstitialAds fi("fi");
    AdsGameMobile::RequestBannerAds fb("fb");
  }
  // Longer than a load, so an answer sent to a destroyed request would have arrived by now.
  RunSeconds(2.0);
  EXPECT_FALSE(log.Contains("Ad Loaded"));
  EXPECT_FALSE(log.Contains("Banner loaded"));
  // Both kinds of banner show themselves once loaded, so a surviving load would be visible.
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible);
}

TEST_F(RequestsTest, NoRequestAdsNeverShows) {
  AdsGameMobile::NoRequestAds r;
  EXPECT_FALSE(r.Show());
  r.Stop();
  RunSeconds(1.0);
  EXPECT_FALSE(AdKitSim::Screen().showing);
  // The object asks nothing of the kit, so no load is left waiting.
  EXPECT_EQ(AdKitSim::PendingJobs(), 0);
}

}  // namespace
