// Fair ads over scripted sessions of many short levels: none at the end of a session's first level, none
// during a level or over a cover, at most one per cap of game time, with the cap from the designer or from
// the remote configuration (fresh, cached, removed, malformed).
#include <gtest/gtest.h>

#include "ads/AdCap.h"
#include "ads/AdsTestSupport.h"
#include "game/GameManager.h"
#include "platform/data/Validation.h"
#include "platform/scene/ScreenCover.h"

using namespace ads_test;
using eng::AdKitSim;
using eng::SettingsStore;
using nlohmann::json;

namespace {

// One scripted level: the start control, 25 s of play, 1 s on the result page, its control (the ad, then
// the next level or a retry), 1 s on the start page. Game time stands still while an ad shows, so the
// requests come 27 s of game time apart: with a 120 s cap an ad shows after every fifth level.
constexpr double kPlay = 25.0, kPage = 1.0;

// Sessions with the cap from the designer (an ad component built here) or from the remote configuration
// (the remote-mode scene against the fixture's server).
class AdCapTest : public RemoteAdsFixture {
 protected:
  void SetUp() override {
    RemoteAdsFixture::SetUp();
    Launch();
  }

  // A new launch: the runtime, the game flow object, and the ads as `configure` sets them.
  void Launch() {
    AdsFixture::Launch();
    AdKitSim::Options().autoCloseSeconds = 5.0f;  // the player closes each ad once its countdown is over
    gm = &rt->CreateObject("GameManager").AddComponent<GameManager>();
  }
  void MakeCappedAds(int capSeconds, bool firstLevelAdFree = true) {
    MakeAds([&](AdsGameMobile& ads) {
      ads.isRewardedAdInWin = false;
      ads.interstitialAdUnitID = "inter";
      cap = &ads.gameObject().AddComponent<AdCap>();
      cap->capSeconds = capSeconds;
      cap->firstLevelAdFree = firstLevelAdFree;
    });
  }

  // A launch of the remote-mode scene (designer cap 120) with the server answering `status`, `body`; runs
  // until the ads are set up from the answer.
  void LaunchRemote(int status, const std::string& body, const std::string& originLine) {
    server.Answer(status, body);
    Launch();
    LoadFixture("capped_remote_ads.json");
    rt->FindObjectOfType<RemoteAdsManager>()->SetService(service);
    cap = rt->FindObjectOfType<AdCap>();
    ASSERT_TRUE(cap);
    ASSERT_TRUE(FetchAndApply(originLine)) << "no '" << originLine << "'";
    RunSeconds(3.5);  // the delayed start (up to 2 s) and the interstitial's load
  }

  static std::string Answer(const json& cap) {
    json a = {{"EnableAds", true}, {"AdsInWin", true}, {"AdsInLose", true}, {"InterstitialAdUnitID", "i-1"}};
    if (!cap.is_null()) a[AdCap::AD_CAP_SECONDS] = cap;
    return a.dump();
  }

  // Plays `levels` levels (every third lost) and returns those whose end put an ad on the screen.
  std::vector<int> PlaySession(int levels) {
    std::vector<int> withAd;
    for (int n = 1; n <= levels; ++n) {
      gm->isGameStart = true;  // what the start control does to the run flags
      RunSeconds(kPlay);
      EXPECT_FALSE(AdKitSim::Screen().showing) << "an ad during level " << n;
      const bool won = n % 3 != 0;
      (won ? gm->isWon : gm->isLost) = true;
      RunSeconds(kPage);
      won ? gm->ShowAdsWin() : gm->ShowAdsLose();
      const bool ad = AdKitSim::Screen().showing;
      won ? gm->NextLevel() : gm->Restart();
      if (ad) {
        withAd.push_back(n);
        RunSeconds(5.5);
        EXPECT_FALSE(AdKitSim::Screen().showing);
      }
      RunSeconds(kPage);
    }
    return withAd;
  }

  GameManager* gm = nullptr;
  AdCap* cap = nullptr;
};

TEST_F(AdCapTest, ADesignerCapSpacesTheAdsOfASessionAtAnyFrameRate) {
  struct Case {
    const char* name;
    int cap;
    bool firstLevelAdFree;
    double dt;
    std::vector<int> withAd;
  };
  const std::vector<Case> cases = {
      {"120 s at 60 fps", 120, true, 1.0 / 60, {2, 7, 12}},
      {"120 s at 30 fps", 120, true, 1.0 / 30, {2, 7, 12}},
      {"120 s at 144 fps", 120, true, 1.0 / 144, {2, 7, 12}},
      {"60 s", 60, true, 1.0 / 60, {2, 5, 8, 11, 14}},
      {"no cap", 0, true, 1.0 / 60, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"no cap, first level too: every level, as without a cap",
       0,
       false,
       1.0 / 60,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    frames->SetDt(c.dt);
    MakeCappedAds(c.cap, c.firstLevelAdFree);
    RunSeconds(2.0);  // the kit initialises and the first interstitial loads
    EXPECT_EQ(PlaySession(14), c.withAd);
    EXPECT_EQ(cap->levelsStarted(), 14);
  }
}

TEST_F(AdCapTest, NoAdDuringALevelOrOverACoverAndNoneOnTheFirstLevelOfANewLaunch) {
  MakeCappedAds(0);
  RunSeconds(2.0);
  EXPECT_EQ(PlaySession(2), (std::vector<int>{2}));

  // A stray request while a level is played, and one while something else covers the screen (a pause).
  gm->isGameStart = true;
  RunSeconds(3.0);
  AdsGameMobile::ShowAds(true);
  EXPECT_FALSE(AdKitSim::Screen().showing);
  EXPECT_EQ(log.Count("No ad now: a level is being played"), 1);
  gm->isWon = true;
  eng::ScreenCover::Put({});
  AdsGameMobile::ShowAds(true);
  eng::ScreenCover::Take();
  EXPECT_FALSE(AdKitSim::Screen().showing);
  EXPECT_EQ(log.Count("No ad now: something covers the screen"), 1);
  AdsGameMobile::ShowAds(true);
  EXPECT_TRUE(AdKitSim::Screen().showing) << "between levels, with no cap, the ad shows";
  EXPECT_EQ(cap->adsShown(), 2);

  // A new launch is a new session: its first level ends without an ad.
  Launch();
  MakeCappedAds(0);
  RunSeconds(2.0);
  EXPECT_EQ(PlaySession(2), (std::vector<int>{2}));
}

TEST_F(AdCapTest, TheAdComponentsOwnShowIsNotCapped) {
  MakeCappedAds(120);
  RunSeconds(2.0);
  AdsGameMobile* ads = rt->FindObjectOfType<AdsGameMobile>();
  ASSERT_TRUE(ads);
  EXPECT_TRUE(ads->Show(true)) << "Show itself answers as it always did; only the game flow's ShowAds is capped";
}

TEST_F(AdCapTest, ValidationNamesABadCap) {
  eng::SceneObject& o = rt->CreateObject("Lonely");
  auto& c = o.AddComponent<AdCap>();
  for (int bad : {-1, AdCap::kMaxCapSeconds + 1}) {
    c.capSeconds = bad;
    eng::Validation v;
    c.OnValidate(v);
    ASSERT_EQ(v.errors.size(), 1u) << bad;
    EXPECT_NE(v.errors[0].find("capSeconds is " + std::to_string(bad)), std::string::npos);
  }
  c.capSeconds = 120;
  eng::Validation v;
  c.OnValidate(v);
  EXPECT_TRUE(v.errors.empty());
  EXPECT_EQ(v.warnings.size(), 1u) << "no ad component beside it";
}

// The same sessions in remote mode, against a real HTTP server.
TEST_F(AdCapTest, TheRemoteCapIsStoredKeptAcrossLaunchesAndRemovedWhenTheServerDropsIt) {
  // A fresh answer caps the ads at 60 s instead of the designer's 120 s.
  LaunchRemote(200, Answer(60), kRemoteLine);
  EXPECT_EQ(SettingsStore::GetInt(AdCap::AD_CAP_SECONDS, -1), 60);
  EXPECT_EQ(cap->CapInForce(), 60);
  EXPECT_EQ(PlaySession(8), (std::vector<int>{2, 5, 8}));

  // The server is down at the next launch: the cached value still holds, in a new session.
  LaunchRemote(500, "{}", kCachedLine);
  EXPECT_EQ(cap->CapInForce(), 60);
  EXPECT_EQ(PlaySession(5), (std::vector<int>{2, 5}));

  // A malformed cap is reported and changes nothing; a value out of range neither.
  for (const json& bad : {json("lots"), json(-5), json(1e9), json(true)}) {
    SCOPED_TRACE(bad.dump());
    log.Clear();
    LaunchRemote(200, Answer(bad), kRemoteLine);
    EXPECT_TRUE(log.Contains("the remote configuration's AdCapSeconds is " + bad.dump() +
                             ", not whole seconds from 0 to 86400; the cap stays 60 s"));
    EXPECT_EQ(SettingsStore::GetInt(AdCap::AD_CAP_SECONDS, -1), 60);
  }
  EXPECT_EQ(PlaySession(5), (std::vector<int>{2, 5}));

  // A fresh answer without the key: the designer's cap again.
  LaunchRemote(200, Answer(nullptr), kRemoteLine);
  EXPECT_FALSE(SettingsStore::HasKey(AdCap::AD_CAP_SECONDS));
  EXPECT_EQ(cap->CapInForce(), 120);
  EXPECT_EQ(PlaySession(7), (std::vector<int>{2, 7}));

  // 0 from the server: no cap, though the designer asked for one.
  LaunchRemote(200, Answer(0), kRemoteLine);
  EXPECT_EQ(PlaySession(4), (std::vector<int>{2, 3, 4}));
}

TEST_F(AdCapTest, ABrokenStoredCapFallsBackToTheDesignersCap) {
  SettingsStore::SetString(AdCap::AD_CAP_SECONDS, "soon");
  LaunchRemote(500, "{}", kDefaultLine);
  EXPECT_EQ(cap->CapInForce(), 120);
  SettingsStore::SetInt(AdCap::AD_CAP_SECONDS, -3);
  EXPECT_EQ(cap->CapInForce(), 120);
}

}  // namespace
