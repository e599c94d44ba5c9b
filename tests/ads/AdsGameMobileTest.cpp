// The ad component: which requests it creates, which ad each outcome shows, remote mode, persistence, the
// duplicate check and clean-up.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/NoRequestAds.h"
#include "ads/RequestBannerAds.h"
#include "ads/RequestBannerAdsAlt.h"
#include "ads/RequestInterstitialAds.h"
#include "ads/RequestInterstitialAdsAlt.h"
#include "ads/RequestRewardeAds.h"
#include "ads/RequestRewardeAdsAlt.h"
#include "platform/adkit/AltAdKit.h"
#include "platform/adkit/PrimaryAdKit.h"
#include "platform/core/Log.h"
#include "platform/net/RemoteConfig.h"

using namespace ads_test;
using eng::AdKitSim;
using eng::SettingsStore;

namespace {

// Each request slot of the component is reduced to one of these values, so a table row can state
// its expected set-up as plain data and a failed comparison points at a slot. Empty means the slot
// holds no request, while NoAds means it holds a request object that shows nothing. The tests keep
// the two apart.
enum class Kind { Empty, NoAds, Rewarded, Interstitial, Banner, RewardedAlt, InterstitialAlt, BannerAlt };

// Tries the concrete request types one after another. A type missing from this list falls through
// to Empty, just like a null slot, so a new request class needs a line here and a value in Kind,
// or the tests will read it as no request.
Kind KindOf(const AdsGameMobile::Request* r) {
  if (!r) return Kind::Empty;
  if (Is<AdsGameMobile::NoRequestAds>(r)) return Kind::NoAds;
  if (Is<AdsGameMobile::RequestRewardeAds>(r)) return Kind::Rewarded;
  if (Is<AdsGameMobile::RequestInterstitialAds>(r)) return Kind::Interstitial;
  if (Is<AdsGameMobile::RequestBannerAds>(r)) return Kind::Banner;
  if (Is<AdsGameMobile::RequestRewardeAdsAlt>(r)) return Kind::RewardedAlt;
  if (Is<AdsGameMobile::RequestInterstitialAdsAlt>(r)) return Kind::InterstitialAlt;
  if (Is<AdsGameMobile::RequestBannerAdsAlt>(r)) return Kind::BannerAlt;
  return Kind::Empty;
}

// Gives every ad slot its own identifier, so the adUnitId on the simulated screen tells which
// request put the ad there. It runs before a case's own settings, which may then override it.
void Identify(AdsGameMobile& a) {
  a.rewardAdUnitID = "reward";
  a.interstitialAdUnitID = "inter";
  a.bannerAdId = "banner";
  a.altAdAndroidGameId = "game-1";
  a.rewardAltAdID = "reward-alt";
  a.interstitialAltAdID = "inter-alt";
  a.bannerAltAdID = "banner-alt";
}

class AdsGameMobileTest : public AdsFixture {
 protected:
  // Shows the ad of one outcome; returns what Show said and what the screen shows (empty: nothing), then
  // closes it as watched and lets the reload finish.
  std::pair<bool, std::string> ShowAndClose(AdsGameMobile& ads, bool win) {
    // Show's answer and the screen are recorded separately, because a request could report success
    // and still put up the wrong ad. The identifier has to be read before Close, while the ad is
    // still on the screen.
    const bool shown = ads.Show(win);
    RunSeconds(0.1);
    std::string onScreen = AdKitSim::Screen().showing ? AdKitSim::Screen().adUnitId : "";
    RunSeconds(5.0);
    AdKitSim::Close();
    // The reload has to finish here, since the caller may ask for the same ad again at once: with
    // a rewarded ad after both outcomes, the win and the loss both need "reward" loaded.
    RunSeconds(1.5);
    return {shown, onScreen};
  }
};

TEST_F(AdsGameMobileTest, SetUpChoosesRequestsAndEachOutcomeShowsItsAd) {
  struct Case {
    const char* name;
    std::function<void(AdsGameMobile&)> configure;
    // The expected content of the three slots after set-up. A slot that neither outcome uses stays
    // Empty: with a rewarded ad after both outcomes, no interstitial is requested.
    Kind rewarded, interstitial, banner;
    std::string winAd, loseAd;  // what the screen shows; "" for nothing (Show then returns false)
    bool bannerOnScreen;
  };
  const std::vector<Case> cases = {
      {"defaults", [](AdsGameMobile&) {}, Kind::Rewarded, Kind::Interstitial, Kind::Empty, "reward", "inter", false},
      {"rewarded after both",
       [](AdsGameMobile& a) { a.isRewardedAdInLose = true; },
       Kind::Rewarded, Kind::Empty, Kind::Empty, "reward", "reward", false},
      {"interstitial after both",
       [](AdsGameMobile& a) { a.isRewardedAdInWin = false; },
       Kind::Empty, Kind::Interstitial, Kind::Empty, "inter", "inter", false},
      {"no ad after either outcome, banner on",
       [](AdsGameMobile& a) {
         // The banner does not depend on the outcome switches: with both off, the two full-screen
         // slots stay Empty but the banner is still requested and visible.
         a.adsInWin = false;
         a.adsInLose = false;
         a.isBannerAd = true;
       },
       Kind::Empty, Kind::Empty, Kind::Banner, "", "", true},
      {"only after a loss",
       [](AdsGameMobile& a) { a.adsInWin = false; },
       Kind::Empty, Kind::Interstitial, Kind::Empty, "", "inter", false},
      {"ads off",
       [](AdsGameMobile& a) {
         // With isBannerAd left on, this row shows that enableAds overrules it: all three slots
         // get the request that does nothing, and no banner appears.
         a.enableAds = false;
         a.isBannerAd = true;
       },
       Kind::NoAds, Kind::NoAds, Kind::NoAds, "", "", false},
      {"second network",
       [](AdsGameMobile& a) {
         a.altAds = true;
         a.isBannerAd = true;
       },
       Kind::RewardedAlt, Kind::InterstitialAlt, Kind::BannerAlt, "reward-alt", "inter-alt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row needs a fresh launch. A component left alive by the previous row would make the
    // new one a duplicate, which removes itself without setting anything up.
    Launch();
    AdsGameMobile& ads = MakeAds([&](AdsGameMobile& a) {
      Identify(a);
      c.configure(a);
    });
    EXPECT_EQ(KindOf(ads.requestRewardAd()), c.rewarded);
    EXPECT_EQ(KindOf(ads.requestInterstitialAd()), c.interstitial);
    EXPECT_EQ(KindOf(ads.requestBannerAd()), c.banner);
    // Initialisation and loading finish some time after set-up, so the banner and the first Show
    // can only be judged after this wait.
    RunSeconds(1.5);
    EXPECT_EQ(AdKitSim::Screen().bannerVisible, c.bannerOnScreen);

    auto [winShown, winAd] = ShowAndClose(ads, true);
    // Show must return true exactly when the row names an ad. For "only after a loss" the win
    // gives false and an empty screen, and the loss gives true and "inter".
    EXPECT_EQ(winShown, !c.winAd.empty());
    EXPECT_EQ(winAd, c.winAd);
    auto [loseShown, loseAd] = ShowAndClose(ads, false);
    EXPECT_EQ(loseShown, !c.loseAd.empty());
    EXPECT_EQ(loseAd, c.loseAd);
  }
}

// Both kits must stay uninitialised, not just silent. The waits before and after the ShowAds calls
// give delayed work time to appear, and the count of pending jobs would reveal a load still
// queued.
TEST_F(AdsGameMobileTest, AdsOffTouchesNoKit) {
  MakeAds([](AdsGameMobile& a) {
    a.enableAds = false;
    a.isBannerAd = true;
  });
  RunSeconds(2.0);
  AdsGameMobile::ShowAds(true);
  AdsGameMobile::ShowAds(false);
  RunSeconds(2.0);
  EXPECT_FALSE(eng::PrimaryAdKit::IsInitialized());
  EXPECT_FALSE(eng::AltAdKit::IsInitialized());
  EXPECT_EQ(AdKitSim::PendingJobs(), 0);
  EXPECT_FALSE(AdKitSim::Screen().showing);
}

// --remote-config on a scene whose ads are not in remote mode would do nothing: the game says so.
TEST_F(AdsGameMobileTest, ARemoteConfigUrlOutsideRemoteModeIsSaidToBeUnused) {
  eng::RemoteConfig::SetUrlOverride("https://config.example/throng");
  eng::LogCapture log;
  MakeAds([](AdsGameMobile& a) { a.enableAds = false; });
  // The override is set through a static call and belongs to no object of this test, so it is
  // cleared as soon as set-up has logged its line. Otherwise it could reach the tests that follow.
  eng::RemoteConfig::SetUrlOverride("");
  EXPECT_TRUE(log.Contains("--remote-config https://config.example/throng is not used"))
      << testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains("useRemoteAds is false"));
}

// ShowAds is static and finds its component through adsGame, so it must cope with that reference
// being empty, both before a component exists and after the last one is destroyed.
TEST_F(AdsGameMobileTest, ShowAdsGoesToTheLiveComponentOnly) {
  AdsGameMobile::ShowAds(true);  // none yet: nothing happens
  AdsGameMobile& ads = MakeAds(Identify);
  RunSeconds(1.5);
  AdsGameMobile::ShowAds(true);
  RunSeconds(0.1);
  EXPECT_EQ(AdKitSim::Screen().adUnitId, "reward");
  AdKitSim::Close();
  RunSeconds(1.5);

  eng::Destroy(ads.gameObject());
  RunSeconds(0.1);
  EXPECT_FALSE(AdsGameMobile::adsGame);
  AdsGameMobile::ShowAds(false);
  RunSeconds(0.1);
  EXPECT_FALSE(AdKitSim::Screen().showing);
}

TEST_F(AdsGameMobileTest, ASecondAdComponentRemovesItselfAndTheFirstKeepsServing) {
  AdsGameMobile& first = MakeAds([](AdsGameMobile& a) { a.rewardAdUnitID = "first"; }, "Ads");
  // The second object is held through a Ref, which turns empty when its object is destroyed. A
  // plain C++ reference would dangle after the next frames.
  eng::Ref<eng::SceneObject> second =
      MakeAds([](AdsGameMobile& a) { a.rewardAdUnitID = "second"; }, "Ads (copy)").gameObject().ref();
  RunSeconds(0.1);
  EXPECT_FALSE(second) << "the duplicate's object is destroyed";
  EXPECT_EQ(AdsGameMobile::adsGame.Get(), &first);
  // Set-up writes this line once per run, so a count of one means that only the first component
  // got that far.
  EXPECT_EQ(log.Count("RewardAd_ID :"), 1) << "the duplicate set nothing up";
  RunSeconds(1.5);
  AdsGameMobile::ShowAds(true);
  RunSeconds(0.1);
  EXPECT_EQ(AdKitSim::Screen().adUnitId, "first");
}

TEST_F(AdsGameMobileTest, SurvivesUnloadingTheSceneItCameFrom) {
  // The scene is fetched before the component is built, because the component's object ends up in
  // a different scene. The "Level" object stays behind and proves that the unload really destroyed
  // something.
  eng::Scene& game = rt->ActiveScene();
  AdsGameMobile& ads = MakeAds(Identify);
  eng::SceneObject& other = rt->CreateObject("Level");
  eng::Ref<eng::SceneObject> level = other.ref();
  EXPECT_NE(ads.gameObject().scene(), &game);
  rt->UnloadScene(game);
  EXPECT_FALSE(level);
  ASSERT_TRUE(AdsGameMobile::adsGame);
  RunSeconds(1.5);
  EXPECT_TRUE(ads.Show(false));
}

TEST_F(AdsGameMobileTest, DestructionStopsTheRequests) {
  AdsGameMobile& ads = MakeAds([](AdsGameMobile& a) {
    Identify(a);
    a.isBannerAd = true;
  });
  RunSeconds(1.5);
  ASSERT_TRUE(AdKitSim::Screen().bannerVisible);
  auto* inter = dynamic_cast<AdsGameMobile::RequestInterstitialAds*>(ads.requestInterstitialAd());
  ASSERT_TRUE(inter && inter->interstitial);
  // This raw pointer looks into an ad owned by the request, so it is valid only until the
  // component is destroyed below and must not be used after that.
  eng::InterstitialAd* interstitial = inter->interstitial.get();
  EXPECT_TRUE(interstitial->IsLoaded());
  // Destroys at once instead of over the next frames, so the checks below see the state that
  // clean-up itself leaves, with no frame run in between.
  rt->DestroyImmediate(ads.gameObject());
  EXPECT_FALSE(AdKitSim::Screen().bannerVisible);
  EXPECT_EQ(AdKitSim::PendingJobs(), 0) << "nothing left to call back into the destroyed requests";
}

TEST_F(AdsGameMobileTest, SecondNetworkInitialisationIsLogged) {
  struct Case {
    const char* gameId;
    bool failInit;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"game-1", false, "Alt Ads initialization complete."},
      {"", false, "Alt Ads Initialization Failed: INVALID_ARGUMENT - The game identifier is empty"},
      {"game-1", true, "Alt Ads Initialization Failed: INTERNAL_ERROR - Initialisation failed (simulated)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Launch();
    // The option must be in place before MakeAds, because set-up starts the initialisation that
    // reads it. Clearing the log next makes the counts below belong to this row alone.
    AdKitSim::Options().failAltInitialization = c.failInit;
    log.Clear();
    AdsGameMobile& ads = MakeAds([&](AdsGameMobile& a) {
      Identify(a);
      a.altAds = true;
      a.altAdAndroidGameId = c.gameId;
      a.altAdTestMode = false;
    });
    EXPECT_EQ(log.Count(c.line), 0) << "the kit answers later";
    RunSeconds(1.5);
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_FALSE(eng::AltAdKit::testMode());
    EXPECT_EQ(eng::AltAdKit::perPlacementMode(), true);
    // An empty game identifier and a simulated failure are the two ways to fail, and both end
    // alike: the rewarded request exists, its load reports the error and Show returns false.
    if (c.failInit || !*c.gameId) {
      // The requests exist anyway and their loads report the failure.
      EXPECT_EQ(log.Count("Error loading Ad Unit reward-alt: INITIALIZE_FAILED - The ad kit failed to initialise"), 1);
      EXPECT_FALSE(ads.Show(true));
    } else {
      EXPECT_TRUE(ads.Show(true));
    }
  }
}

// Remote mode without any reachability: the manager waits, so only StartAdsByRemote starts the ads.
class RemoteModeTest : public AdsGameMobileTest {
 protected:
  // Reachability is forced off before the scene loads, so the manager has no moment in which it
  // sees a network and starts the ads itself.
  AdsGameMobile& LoadRemote() {
    eng::Reachability::Force(eng::NetworkReachability::NotReachable);
    LoadFixture("remote_ads.json");
    AdsGameMobile* ads = rt->FindObjectOfType<AdsGameMobile>();
    EXPECT_TRUE(ads);
    return *ads;
  }
};

TEST_F(RemoteModeTest, NothingStoredMeansNoAdsAtAll) {
  AdsGameMobile& ads = LoadRemote();
  EXPECT_FALSE(ads.requestRewardAd());
  EXPECT_FALSE(ads.requestInterstitialAd());
  EXPECT_FALSE(ads.Show(true)) << "waiting: no request exists";
  EXPECT_FALSE(ads.Show(false));
  ads.StartAdsByRemote(2.0f);
  // The delay is 2.0 s, so at 1.9 s the slots are still null and the designer's values untouched.
  // At 2.1 s the settings have been read and the requests made.
  RunSeconds(1.9);
  EXPECT_FALSE(ads.requestRewardAd()) << "the start waits its delay";
  EXPECT_EQ(ads.rewardAdUnitID, "designer-reward");
  RunSeconds(0.2);
  EXPECT_EQ(KindOf(ads.requestRewardAd()), Kind::NoAds);
  EXPECT_EQ(KindOf(ads.requestInterstitialAd()), Kind::NoAds);
  EXPECT_EQ(KindOf(ads.requestBannerAd()), Kind::NoAds);
  // Every designer value was replaced by what the store holds: absent booleans are false, strings "".
  EXPECT_FALSE(ads.enableAds);
  EXPECT_FALSE(ads.adsInWin);
  EXPECT_FALSE(ads.altAdTestMode);
  EXPECT_FALSE(ads.altAdsEnablePerPlacementMode);
  EXPECT_EQ(ads.rewardAdUnitID, "");
  EXPECT_EQ(ads.interstitialAdUnitID, "");
  EXPECT_EQ(ads.bannerAdId, "");
  EXPECT_EQ(ads.altAdAndroidGameId, "");
  RunSeconds(2.0);
  EXPECT_FALSE(ads.Show(true));
  EXPECT_FALSE(ads.Show(false));
  EXPECT_FALSE(AdKitSim::Screen().showing);
}

// RewardAdWin is 0 and RewardAdLose is 1 with ads on after both outcomes, so a win needs an
// interstitial and a loss a rewarded ad, and both slots fill. AltAds at 1 makes them the second
// network's types. The keys do not always match the field names: BannerAdUnitID fills bannerAdId.
TEST_F(RemoteModeTest, ReadsAllSixteenStoredSettings) {
  SettingsStore::SetInt("EnableAds", 1);
  SettingsStore::SetInt("RewardAdWin", 0);
  SettingsStore::SetInt("RewardAdLose", 1);
  SettingsStore::SetInt("AdsInLose", 1);
  SettingsStore::SetInt("AdsInWin", 1);
  SettingsStore::SetInt("BannerAd", 1);
  SettingsStore::SetString("RewardAdUnitID", "r-9");
  SettingsStore::SetString("InterstitialAdUnitID", "i-9");
  SettingsStore::SetString("BannerAdUnitID", "b-9");
  SettingsStore::SetInt("AltAds", 1);
  SettingsStore::SetInt("AltAdTestMode", 1);
  SettingsStore::SetInt("AltAdsEnablePerPlacementMode", 0);
  SettingsStore::SetString("AltAdAndroidGameID", "g-9");
  SettingsStore::SetString("InterstitialAltAdID", "ia-9");
  SettingsStore::SetString("RewardAltAdID", "ra-9");
  SettingsStore::SetString("BannerAltAdID", "ba-9");
  AdsGameMobile& ads = LoadRemote();
  ads.StartAdsByRemote(0.0f);
  RunSeconds(0.05);
  EXPECT_TRUE(ads.enableAds);
  EXPECT_FALSE(ads.isRewardedAdInWin);
  EXPECT_TRUE(ads.isRewardedAdInLose);
  EXPECT_TRUE(ads.adsInLose);
  EXPECT_TRUE(ads.adsInWin);
  EXPECT_TRUE(ads.isBannerAd);
  EXPECT_EQ(ads.rewardAdUnitID, "r-9");
  EXPECT_EQ(ads.interstitialAdUnitID, "i-9");
  EXPECT_EQ(ads.bannerAdId, "b-9");
  EXPECT_TRUE(ads.altAds);
  EXPECT_TRUE(ads.altAdTestMode);
  EXPECT_FALSE(ads.altAdsEnablePerPlacementMode);
  EXPECT_EQ(ads.altAdAndroidGameId, "g-9");
  EXPECT_EQ(ads.interstitialAltAdID, "ia-9");
  EXPECT_EQ(ads.rewardAltAdID, "ra-9");
  EXPECT_EQ(ads.bannerAltAdID, "ba-9");
  EXPECT_EQ(KindOf(ads.requestRewardAd()), Kind::RewardedAlt);
  EXPECT_EQ(KindOf(ads.requestInterstitialAd()), Kind::InterstitialAlt);
  EXPECT_EQ(KindOf(ads.requestBannerAd()), Kind::BannerAlt);
  EXPECT_EQ(eng::AltAdKit::gameId(), "g-9");
}

TEST_F(RemoteModeTest, AStoredBooleanIsTrueOnlyWhenItIsOne) {
  AdsGameMobile& ads = LoadRemote();
  const std::vector<std::pair<std::optional<int>, bool>> cases = {
      {1, true}, {0, false}, {2, false}, {-1, false}, {std::nullopt, false}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
    if (stored)
      SettingsStore::SetInt("EnableAds", *stored);
    else
      SettingsStore::DeleteKey("EnableAds");
    // Starting from the opposite value means the check passes only if the start really wrote the
    // field. For a stored 2 the field begins as true and must become false.
    ads.enableAds = !expected;
    ads.StartAdsByRemote(0.0f);
    RunSeconds(0.05);
    EXPECT_EQ(ads.enableAds, expected);
  }
}

// The first start is due at 5.0 s. The second, made at 1.0 s with a 1.0 s delay, is due at 2.0 s
// and checked at 2.1 s. Running on to 7.1 s passes the first due time, and the set-up line must
// still have been logged once.
TEST_F(RemoteModeTest, ANewStartReplacesThePendingOne) {
  SettingsStore::SetInt("EnableAds", 1);
  SettingsStore::SetInt("AdsInWin", 1);
  SettingsStore::SetInt("RewardAdWin", 1);
  SettingsStore::SetString("RewardAdUnitID", "early");
  AdsGameMobile& ads = LoadRemote();
  ads.StartAdsByRemote(5.0f);
  RunSeconds(1.0);
  SettingsStore::SetString("RewardAdUnitID", "late");
  ads.StartAdsByRemote(1.0f);
  RunSeconds(1.1);
  EXPECT_EQ(ads.rewardAdUnitID, "late");
  EXPECT_EQ(log.Count("RewardAd_ID :"), 1);
  RunSeconds(5.0);
  EXPECT_EQ(log.Count("RewardAd_ID :"), 1) << "the first start was stopped";
}

TEST_F(AdsGameMobileTest, StartAdsByRemoteIsIgnoredOutsideRemoteMode) {
  // A stored 0 would switch the ads off if it were read, so enableAds staying true shows that the
  // store was left alone. The single set-up line comes from MakeAds.
  SettingsStore::SetInt("EnableAds", 0);
  AdsGameMobile& ads = MakeAds(Identify);
  ads.StartAdsByRemote(0.0f);
  RunSeconds(0.5);
  EXPECT_TRUE(ads.enableAds);
  EXPECT_EQ(ads.rewardAdUnitID, "reward");
  EXPECT_EQ(log.Count("RewardAd_ID :"), 1);
}

TEST_F(AdsGameMobileTest, RemoteModeWithoutItsManagerIsRefused) {
  // The loader refuses the scene and its message must name the unlinked field. No component may
  // become the live one from a refused load.
  eng::LoadResult r = eng::SceneLoader::LoadSceneFile(eng::test::SourcePath("tests/fixtures/ads/remote_ads_unlinked.json"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.Message().find("remoteAds"), std::string::npos) << r.Message();
  EXPECT_FALSE(AdsGameMobile::adsGame);

  // Built in code the same way it cannot be refused; it says why there are no ads and carries on.
  AdsGameMobile& ads = MakeAds([](AdsGameMobile& a) { a.useRemoteAds = true; });
  EXPECT_TRUE(log.Contains("useRemoteAds is set but remoteAds names no RemoteAdsManager"));
  RunSeconds(1.0);
  EXPECT_FALSE(ads.Show(true));
}

}  // namespace
