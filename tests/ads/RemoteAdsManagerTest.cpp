// Remote ad settings against a real HTTP server: waiting for the internet, the delayed fetch, the three
// origins, what is stored and in which form, and when the ads start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>
#include <variant>

#include "ads/AdsTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "ads/NoRequestAds.h"
#include "ads/RequestBannerAds.h"
#include "ads/RequestInterstitialAds.h"
#include "ads/RequestRewardeAds.h"
#include "platform/core/MainThread.h"
#include "platform/net/RemoteConfig.h"
#include "platform/storage/DataFolder.h"

using namespace ads_test;
using eng::SettingsStore;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Each test loads the remote-mode scene, gives its manager the fixture's configuration service and
// runs frames until the log line of an expected origin appears. A fresh answer travels from the
// loopback server through the service and the manager into the settings store, then into the ad
// component's fields and requests once the start runs. The server's behaviour is therefore set
// before the fetch, which comes two seconds after launch. Store, service and log outlive a launch
// within one test, which is how a second session can fall back on the values of the first.
const json kGood = {{"EnableAds", true},
                    {"RewardAdWin", false},
                    {"RewardAdLose", true},
                    {"AdsInLose", true},
                    {"AdsInWin", true},
                    {"BannerAd", true},
                    {"RewardAdUnitID", "r-1"},
                    {"InterstitialAdUnitID", "i-1"},
                    {"BannerAdUnitID", "b-1"},
                    {"AltAds", false},
                    {"AltAdTestMode", false},
                    {"AltAdsEnablePerPlacementMode", true},
                    {"AltAdAndroidGameID", "g-1"},
                    {"InterstitialAltAdID", "ia-1"},
                    {"RewardAltAdID", "ra-1"},
                    {"BannerAltAdID", "ba-1"}};

using Stored = std::variant<int, std::string>;
// What the store must hold after kGood arrived.
const std::map<std::string, Stored> kGoodStored = {
    {"EnableAds", 1},        {"RewardAdWin", 0},
    {"RewardAdLose", 1},     {"AdsInLose", 1},
    {"AdsInWin", 1},         {"BannerAd", 1},
    {"RewardAdUnitID", "r-1"}, {"InterstitialAdUnitID", "i-1"},
    {"BannerAdUnitID", "b-1"}, {"AltAds", 0},
    {"AltAdTestMode", 0},    {"AltAdsEnablePerPlacementMode", 1},
    {"AltAdAndroidGameID", "g-1"}, {"InterstitialAltAdID", "ia-1"},
    {"RewardAltAdID", "ra-1"}, {"BannerAltAdID", "ba-1"}};

// Taken from the manager's own constants, while the two tables above spell the names out. A
// changed constant therefore does not silently change the expected names with it.
const std::vector<std::string> kKeys = {
    RemoteAdsManager::ENABLE_ADS,       RemoteAdsManager::REWARD_AD_WIN,
    RemoteAdsManager::REWARD_AD_LOSE,   RemoteAdsManager::ADS_IN_LOSE,
    RemoteAdsManager::ADS_IN_WIN,       RemoteAdsManager::BANNER_AD,
    RemoteAdsManager::REWARDAD_AD_ID,   RemoteAdsManager::INTRSTITIAL_AD_ID,
    RemoteAdsManager::BANNER_AD_ID,     RemoteAdsManager::ALT_ADS,
    RemoteAdsManager::ALT_AD_TEST,      RemoteAdsManager::ALT_ADS_ENABLE_PERPLACEMENT_MODE,
    RemoteAdsManager::ALT_AD_ANDROID_GAME_ID, RemoteAdsManager::INTERSTITIAL_ALT_AD_ID,
    RemoteAdsManager::REWARD_ALT_AD_ID, RemoteAdsManager::BANNER_ALT_AD_ID};

// The store as text, for before/after comparisons of the ad keys.
std::map<std::string, std::string> Snapshot() {
  // Keys that are absent are skipped, so the size of the map counts the keys written and an
  // untouched store gives an empty map.
  std::map<std::string, std::string> out;
  for (const std::string& k : kKeys)
    if (SettingsStore::HasKey(k)) out[k] = std::to_string(SettingsStore::GetInt(k, -99)) + "|" + SettingsStore::GetString(k, "?");
  // Every present key was read both as a number and as text, so the comparison needs no knowledge
  // of which form a key has.
  return out;
}

// Server and service belong to the base fixture and survive Launch, so one test can play several
// sessions against them.
class RemoteAdsTest : public RemoteAdsFixture {
 protected:
  // A launch of the game with the remote-mode scene; the ad component wakes at once.
  AdsGameMobile& LaunchRemote() {
    // Drops the previous runtime with its manager before the scene is loaded, so the lookups below
    // can only find objects of the new session.
    Launch();
    LoadFixture("remote_ads.json");
    manager = rt->FindObjectOfType<RemoteAdsManager>();
    AdsGameMobile* ads = rt->FindObjectOfType<AdsGameMobile>();
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(manager && ads);
    // Handed over before any frame of the new scene runs, because the delayed fetch goes through
    // this service.
    manager->SetService(service);
    return *ads;
  }

  // First launch against a good server: the store and the service's cache hold kGood.
  void FirstLaunchWithGoodAnswer() {
    server.Answer(200, kGood.dump());
    LaunchRemote();
    ASSERT_TRUE(FetchAndApply(kRemoteLine));
    // The cached cases build on this session, so a cache file that was not written is reported
    // here and not as a puzzling origin one launch later.
    ASSERT_TRUE(std::filesystem::exists(eng::RemoteConfig::CachePath()));
  }

  // Belongs to the current runtime: it is valid only until the next launch, or until a test
  // destroys the manager itself.
  RemoteAdsManager* manager = nullptr;
};

TEST_F(RemoteAdsTest, WaitsForTheInternetThenFetchesTwoSecondsLater) {
  // SetUp forces a reachable network; it is taken away before the launch so that the five seconds
  // below pass without one.
  eng::Reachability::Force(eng::NetworkReachability::NotReachable);
  server.Answer(200, kGood.dump());
  LaunchRemote();
  RunSeconds(5.0);
  EXPECT_EQ(log.Count("Internet Reachability"), 0);
  EXPECT_EQ(service.PendingFetches(), 0);

  eng::Reachability::Force(eng::NetworkReachability::ReachableViaCarrierDataNetwork);
  frames->Run(1);
  EXPECT_EQ(log.Count("Internet Reachability"), 1);
  // 1.9 s stays just short of the two-second delay; the 0.15 s after it brings the total to about
  // 2.05 s, just past it.
  RunSeconds(1.9);
  EXPECT_EQ(service.PendingFetches(), 0) << "the fetch waits two seconds";
  RunSeconds(0.15);
  EXPECT_EQ(service.PendingFetches(), 1);
  ASSERT_TRUE(RunUntilLogged(kRemoteLine));
  EXPECT_EQ(server.Requests(), 1);
  // The whole body is compared, so an extra or missing attribute fails too. The empty object is
  // spelled json::object() because empty braces would give null.
  EXPECT_EQ(json::parse(server.Last().body),
            (json{{"userAttributes", {{"expansionFlag", false}}}, {"appAttributes", json::object()}}));
  // Still one after many more frames: the line marks the moment the network was found, not each
  // check of it.
  EXPECT_EQ(log.Count("Internet Reachability"), 1);
}

TEST_F(RemoteAdsTest, AFreshAnswerIsStoredAndStartsTheAdsAtOnce) {
  server.Answer(200, kGood.dump());
  AdsGameMobile& ads = LaunchRemote();
  ASSERT_TRUE(FetchAndApply(kRemoteLine));
  for (const auto& [key, value] : kGoodStored) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(SettingsStore::HasKey(key));
    // The held type picks the getter: flags are stored as 1 or 0, identifiers as text. The
    // fallbacks -1 and "?" appear nowhere in the expected table, so a read that fell back cannot
    // pass.
    if (std::holds_alternative<int>(value))
      EXPECT_EQ(SettingsStore::GetInt(key, -1), std::get<int>(value));
    else
      EXPECT_EQ(SettingsStore::GetString(key, "?"), std::get<std::string>(value));
  }
  // RunUntilLogged returns right after the frame that logged the line, so this looks at the gap
  // between storing the values and starting the ads.
  EXPECT_FALSE(ads.requestRewardAd()) << "the start runs on the next frame";
  frames->Run(1);
  EXPECT_EQ(ads.rewardAdUnitID, "r-1");
  EXPECT_EQ(ads.altAdAndroidGameId, "g-1");
  // AltAds is false in kGood, so the first network's classes are expected; a request of an
  // unrelated class turns the cast into null.
  auto* rewarded = dynamic_cast<AdsGameMobile::RequestRewardeAds*>(ads.requestRewardAd());
  auto* inter = dynamic_cast<AdsGameMobile::RequestInterstitialAds*>(ads.requestInterstitialAd());
  auto* banner = dynamic_cast<AdsGameMobile::RequestBannerAds*>(ads.requestBannerAd());
  ASSERT_TRUE(rewarded && inter && banner);
  EXPECT_EQ(rewarded->adUnitId, "r-1");
  EXPECT_EQ(inter->adUnitId, "i-1");
  EXPECT_EQ(banner->adUnitId, "b-1");
  // Covers 0.25 s of kit initialisation and 1 s of loading, 1.25 s together.
  RunSeconds(1.5);
  EXPECT_TRUE(ads.Show(true));
  EXPECT_EQ(eng::AdKitSim::Screen().adUnitId, "i-1") << "a win shows the interstitial (RewardAdWin false)";
}

TEST_F(RemoteAdsTest, StoredFormsOfWhatTheServerSent) {
  // Leftovers of an earlier session. The answer below omits these three keys, and they must still
  // be overwritten.
  SettingsStore::SetString("BannerAdUnitID", "old-banner");
  SettingsStore::SetInt("BannerAd", 1);
  SettingsStore::SetInt("AltAds", 1);
  // Six of the sixteen keys are sent, three of them with the wrong type: a text and a number for
  // flags, a number for an identifier.
  const json answer = {{"EnableAds", true}, {"AdsInWin", "yes"}, {"AdsInLose", 1},
                       {"RewardAdWin", false}, {"RewardAdUnitID", "r-2"}, {"InterstitialAdUnitID", 7}};
  server.Answer(200, answer.dump());
  AdsGameMobile& ads = LaunchRemote();
  ASSERT_TRUE(FetchAndApply(kRemoteLine));
  // An empty text here means a key that is present but empty; an absent key would read as the "?"
  // fallback.
  const std::map<std::string, Stored> expected = {
      {"EnableAds", 1},        // true
      {"AdsInWin", 0},         // not a boolean
      {"AdsInLose", 0},        // a number is not a boolean either
      {"RewardAdWin", 0},      // false
      {"BannerAd", 0},         // missing: overwrites the stored 1
      {"AltAds", 0},
      {"RewardAdUnitID", "r-2"},
      {"InterstitialAdUnitID", ""},  // not a string
      {"BannerAdUnitID", ""},        // missing: replaces the earlier identifier
      {"BannerAltAdID", ""}};
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    if (std::holds_alternative<int>(value))
      EXPECT_EQ(SettingsStore::GetInt(key, -1), std::get<int>(value));
    else
      EXPECT_EQ(SettingsStore::GetString(key, "?"), std::get<std::string>(value));
  }
  // Only ten keys are compared by value above; the count covers the other six.
  EXPECT_EQ(Snapshot().size(), kKeys.size()) << "all sixteen keys are written";
  frames->Run(1);
  EXPECT_TRUE(ads.enableAds);
  EXPECT_FALSE(ads.adsInWin);
  EXPECT_FALSE(ads.isBannerAd);
  EXPECT_EQ(ads.bannerAdId, "");
}

struct FailureCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores, as gtest demands.
  const char* name;
  enum Kind { Down, Status500, Malformed, NoAnswerInTime } kind;
  // Whether a successful session precedes the broken one.
  bool cached;
};

// Adds the parameter through the interface alone, since TestWithParam would bring in a second
// ::testing::Test base.
class RemoteFailureTest : public RemoteAdsTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // Call it after FirstLaunchWithGoodAnswer, which needs a working server and sets its own answer,
  // and before the launch whose fetch is to fail.
  void BreakServer(FailureCase::Kind kind) {
    switch (kind) {
      case FailureCase::Down: eng::RemoteConfig::SetUrlOverride(eng::test::LoopbackHttpServer::DownUrl()); break;
      // The body is a valid configuration, so only the status marks this answer as a failure.
      case FailureCase::Status500: server.Answer(500, kGood.dump()); break;
      case FailureCase::Malformed: server.Answer(200, R"({"EnableAds": tru)"); break;
      case FailureCase::NoAnswerInTime: {
        eng::RemoteConfigOptions o;
        o.connectTimeoutMs = 1000;
        // Connecting to loopback is quick, so it is this overall limit that ends the wait for the
        // held answer, far below the 15 s that RunUntilLogged allows.
        o.totalTimeoutMs = 300;
        service.SetOptions(o);
        server.Hold();
        break;
      }
    }
  }
};

TEST_P(RemoteFailureTest, FallsBackToTheCacheOrTheDefaultsAndStartsTwoSecondsLater) {
  const FailureCase& c = GetParam();
  if (c.cached) FirstLaunchWithGoodAnswer();
  const auto before = Snapshot();
  // The good session has logged the remote line, which must count zero for the broken one.
  log.Clear();

  BreakServer(c.kind);
  AdsGameMobile& ads = LaunchRemote();
  ASSERT_TRUE(FetchAndApply(c.cached ? kCachedLine : kDefaultLine));
  EXPECT_EQ(log.Count(kRemoteLine), 0);
  EXPECT_EQ(Snapshot(), before) << "only a fresh answer writes the store";

  // 1.9 s and then 0.2 s bracket the two-second delay of a fallback start; a fresh answer starts
  // on the next frame instead.
  RunSeconds(1.9);
  EXPECT_FALSE(ads.requestInterstitialAd()) << "the start waits two seconds";
  RunSeconds(0.2);
  if (c.cached) {
    EXPECT_EQ(ads.interstitialAdUnitID, "i-1") << "the values of the last fresh answer";
    ASSERT_TRUE(Is<AdsGameMobile::RequestInterstitialAds>(ads.requestInterstitialAd()));
    RunSeconds(1.1);
    EXPECT_TRUE(ads.Show(true));
  } else {
    // With nothing stored the component ends up with ads off, yet it does get request objects:
    // they are the kind that refuses to show, not null pointers.
    EXPECT_TRUE(before.empty());
    EXPECT_FALSE(ads.enableAds);
    EXPECT_TRUE(Is<AdsGameMobile::NoRequestAds>(ads.requestInterstitialAd()));
    EXPECT_TRUE(Is<AdsGameMobile::NoRequestAds>(ads.requestRewardAd()));
    RunSeconds(1.1);
    EXPECT_FALSE(ads.Show(true));
    EXPECT_FALSE(ads.Show(false));
  }
}

// Four kinds of failure, each with and without an earlier good session.
INSTANTIATE_TEST_SUITE_P(
    Origins, RemoteFailureTest,
    ::testing::Values(FailureCase{"DownWithCache", FailureCase::Down, true},
                      FailureCase{"DownWithoutCache", FailureCase::Down, false},
                      FailureCase{"Status500WithCache", FailureCase::Status500, true},
                      FailureCase{"Status500WithoutCache", FailureCase::Status500, false},
                      FailureCase{"MalformedWithCache", FailureCase::Malformed, true},
                      FailureCase{"MalformedWithoutCache", FailureCase::Malformed, false},
                      FailureCase{"TimeoutWithCache", FailureCase::NoAnswerInTime, true},
                      FailureCase{"TimeoutWithoutCache", FailureCase::NoAnswerInTime, false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteAdsTest, FramesGoOnWhileTheServerHoldsItsAnswer) {
  server.Answer(200, kGood.dump());
  server.Hold();
  AdsGameMobile& ads = LaunchRemote();
  RunSeconds(2.05);
  // Waits in real time without running frames, so the request has to reach the server without help
  // from the main loop.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!server.Waiting() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(server.Waiting());
  frames->Run(120);
  EXPECT_TRUE(server.Waiting()) << "every frame returned while the answer was still held";
  EXPECT_EQ(service.PendingFetches(), 1);
  EXPECT_FALSE(ads.Show(true)) << "no ads while waiting";
  server.Release();
  ASSERT_TRUE(RunUntilLogged(kRemoteLine));
  frames->Run(1);
  EXPECT_TRUE(Is<AdsGameMobile::RequestInterstitialAds>(ads.requestInterstitialAd()));
}

TEST_F(RemoteAdsTest, ALaterCompletionReplacesThePendingStart) {
  server.Answer(500, "{}");
  AdsGameMobile& ads = LaunchRemote();
  ASSERT_TRUE(FetchAndApply(kDefaultLine));  // would start in 2 s with nothing stored
  server.Answer(200, kGood.dump());
  // Asks the service directly; the manager reacts to the service's completion event, whoever
  // started the fetch. RunUntilLogged advances game time only when something waits for delivery,
  // so the wait does not use up the two seconds of the pending start.
  service.FetchConfigs(RemoteAdsManager::userAttributes{}.ToJson(), RemoteAdsManager::appAttributes{}.ToJson());
  ASSERT_TRUE(RunUntilLogged(kRemoteLine));
  RunSeconds(3.0);
  // The constructor of the rewarded request logs this label, so its count is the number of
  // set-ups. The 3 s would also have let the replaced start run.
  EXPECT_EQ(log.Count("RewardAd_ID :"), 1) << "one set-up, from the fresh values";
  EXPECT_TRUE(ads.enableAds);
  EXPECT_EQ(ads.rewardAdUnitID, "r-1");
}

TEST_F(RemoteAdsTest, UnsubscribesWhenDestroyed) {
  server.Answer(200, kGood.dump());
  LaunchRemote();
  ASSERT_TRUE(FetchAndApply(kRemoteLine));
  EXPECT_EQ(service.fetchCompleted.Count(), 1);
  rt->DestroyImmediate(*manager);
  EXPECT_EQ(service.fetchCompleted.Count(), 0);
  // A marker: the server still answers with kGood, so a manager that was still listening would
  // replace it with "r-1".
  SettingsStore::SetString("RewardAdUnitID", "kept");
  service.FetchConfigs(json::object(), json::object());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // No log line is expected this time, so the loop watches the pending count and runs frames to
  // deliver the completion.
  while (service.PendingFetches() > 0 && std::chrono::steady_clock::now() < deadline) {
    frames->Run(1);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(service.PendingFetches(), 0);
  EXPECT_EQ(log.Count(kRemoteLine), 1);
  EXPECT_EQ(SettingsStore::GetString("RewardAdUnitID", ""), "kept");
}

TEST_F(RemoteAdsTest, AnUnknownOriginStartsNothing) {
  server.Answer(200, kGood.dump());
  AdsGameMobile& ads = LaunchRemote();
  RunSeconds(2.05);
  ASSERT_TRUE(RunUntilLogged(kRemoteLine));
  frames->Run(1);
  const int setUps = log.Count("RewardAd_ID :");
  // Raises the event by hand, without the server, with a value outside the three origins the
  // manager logs.
  service.fetchCompleted.Invoke(eng::ConfigResponse{static_cast<eng::ConfigOrigin>(7), ""});
  // Longer than both the next-frame start and the two-second one, so either would show up in the
  // count.
  RunSeconds(3.0);
  EXPECT_EQ(log.Count("RewardAd_ID :"), setUps);
  EXPECT_EQ(log.Count(kRemoteLine) + log.Count(kCachedLine) + log.Count(kDefaultLine), 1);
  EXPECT_TRUE(ads.enableAds);
}

}  // namespace
