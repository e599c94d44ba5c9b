/*
 * Drives the remote config client against a loopback HTTP server and checks where its values come
 * from: the fresh answer, the cache file or the defaults. A fetch runs on a worker, which posts
 * its result to the main-thread queue; origin and completion event change only when a test drains
 * that queue. A good answer also writes the cache that a later failure falls back on. The URL
 * override, data folder, settings and forced reachability are global state, so the fixture or the
 * test has to set and restore them.
 */
#include "platform/net/RemoteConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/LoopbackHttpServer.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/net/Reachability.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"

using eng::ConfigOrigin;
using eng::ConfigResponse;
using eng::LogCapture;
using eng::LogLevel;
using eng::RemoteConfig;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

const json kUserAttributes = {{"expansionFlag", false}};
const json kAppAttributes = json::object();

// Holds one value for each typed getter, plus a nested object that is compared only through
// Values().
const json kAnswer = {{"EnableAds", true},      {"AdsInWin", false}, {"BannerAdUnitID", "banner-1"},
                      {"Level", 3},             {"Ratio", 0.25},     {"Nested", {{"a", 1}}}};

// Drains the main-thread queue until `done` holds or the limit passes.
bool DrainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // done is checked before the first drain, so a condition already met returns at once. A
  // condition that stays false turns this into a timed wait that keeps draining, which some tests
  // use to catch late completions.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    eng::MainThread::Drain();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// A missing file reads as an empty string, so comparing the cache before and after also works when
// there is none.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the counter give each test its own folder, also when several test
    // processes run side by side.
    static int serial = 0;
    _folder = ::testing::TempDir() + "throng-net-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    std::filesystem::remove_all(_folder);
    eng::DataFolder::SetOverride(_folder);
    eng::SettingsStore::UseMemory();
    RemoteConfig::SetUrlOverride(server.Url());
    // Loopback traffic must not go through a proxy the environment may name.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // Runs off whatever an earlier test left in the global queue, so it cannot be counted as this
    // test's completion.
    eng::MainThread::Drain();
  }
  void TearDown() override {
    RemoteConfig::SetUrlOverride("");
    eng::DataFolder::SetOverride("");
    std::filesystem::remove_all(_folder);
  }

  // A client with short timeouts whose completions are collected in `responses`.
  std::unique_ptr<RemoteConfig> MakeClient(int totalTimeoutMs = 2000) {
    auto client = std::make_unique<RemoteConfig>();
    client->SetOptions({1000, totalTimeoutMs, 64 * 1024});
    // The handler captures the fixture, so a client must not outlive it; tests hold theirs in
    // locals.
    client->fetchCompleted.Subscribe([this](const ConfigResponse& r) { responses.push_back(r); });
    return client;
  }

  // One fetch, waited for.
  ConfigResponse FetchOnce(RemoteConfig& client) {
    // Completions from several clients of a test pile up in one list, so a new one is recognised
    // by growth, not by the list being non-empty.
    const size_t before = responses.size();
    client.FetchConfigs(kUserAttributes, kAppAttributes);
    EXPECT_TRUE(DrainUntil([&] { return responses.size() > before; })) << "no completion";
    EXPECT_EQ(responses.size(), before + 1);
    // A timeout does not stop the function, since a fatal assert needs a void return, so the list
    // may still be empty here and back() would be undefined.
    return responses.empty() ? ConfigResponse{} : responses.back();
  }

  eng::test::LoopbackHttpServer server;
  std::vector<ConfigResponse> responses;
  std::string _folder;
};

TEST_F(RemoteConfigTest, FreshAnswerIsRemoteAndIsCachedForALaterFailure) {
  server.Answer(200, kAnswer.dump());
  auto client = MakeClient();
  LogCapture log;
  const ConfigResponse r = FetchOnce(*client);
  EXPECT_EQ(r.origin, ConfigOrigin::Remote);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(client->Origin(), ConfigOrigin::Remote);
  EXPECT_TRUE(client->GetBool("EnableAds"));
  EXPECT_FALSE(client->GetBool("AdsInWin", true));
  EXPECT_EQ(client->GetString("BannerAdUnitID"), "banner-1");
  EXPECT_EQ(client->GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(client->GetFloat("Ratio"), 0.25f);
  EXPECT_EQ(client->GetString("Missing", "dflt"), "dflt");
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << testing::PrintToString(log.Texts());
  ASSERT_TRUE(std::filesystem::exists(RemoteConfig::CachePath()));

  // A later run (a new client) whose fetch fails gets the cached values.
  server.Answer(500, "oops");
  auto later = MakeClient();
  // Building a client does not read the cache; the cached values appear only after a fetch has
  // failed.
  EXPECT_FALSE(later->HasKey("EnableAds"));
  const ConfigResponse cached = FetchOnce(*later);
  EXPECT_EQ(cached.origin, ConfigOrigin::Cached);
  EXPECT_NE(cached.error.find("500"), std::string::npos) << cached.error;
  EXPECT_EQ(later->Values(), kAnswer);
  EXPECT_TRUE(log.Contains("using the values cached in " + RemoteConfig::CachePath()))
      << testing::PrintToString(log.Texts());
}

TEST_F(RemoteConfigTest, PostedBodyHoldsBothAttributeRecords) {
  server.Answer(200, "{}");
  auto client = MakeClient();
  const json user = {{"expansionFlag", true}, {"note", "x"}};
  const json app = {{"build", 7}};
  client->FetchConfigs(user, app);
  ASSERT_TRUE(DrainUntil([&] { return !responses.empty(); }));
  const auto seen = server.Last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.contentType, "application/json");
  EXPECT_EQ(json::parse(seen.body), json({{"userAttributes", user}, {"appAttributes", app}}));
  EXPECT_EQ(responses[0].origin, ConfigOrigin::Remote);
}

TEST_F(RemoteConfigTest, FailedFetchGivesCachedWhenACacheExistsAndDefaultOtherwise) {
  // arrange sets how the server behaves, serverDown swaps in a port nobody listens on, and
  // errorFragment must appear in the reported error.
  struct Case {
    const char* name;
    std::function<void(eng::test::LoopbackHttpServer&)> arrange;
    bool serverDown;
    const char* errorFragment;
  };
  // The padding alone is 71680 bytes against a bound of 65536. The text is valid JSON, so nothing
  // but its size can cause the refusal.
  const std::string tooBig = json{{"Pad", std::string(70 * 1024, 'x')}}.dump();
  const std::vector<Case> cases = {
      {"server down", [](eng::test::LoopbackHttpServer&) {}, true, "fetch from"},
      {"HTTP 500", [](eng::test::LoopbackHttpServer& s) { s.Answer(500, "{}"); }, false, "HTTP 500"},
      {"HTTP 404", [](eng::test::LoopbackHttpServer& s) { s.Answer(404, "{}"); }, false, "HTTP 404"},
      {"malformed JSON", [](eng::test::LoopbackHttpServer& s) { s.Answer(200, "{\"EnableAds\": tr"); }, false, "not JSON"},
      {"JSON but not an object", [](eng::test::LoopbackHttpServer& s) { s.Answer(200, "[1, 2, 3]"); }, false, "not an object"},
      {"empty body", [](eng::test::LoopbackHttpServer& s) { s.Answer(200, ""); }, false, "not JSON"},
      {"answer over the size bound", [tooBig](eng::test::LoopbackHttpServer& s) { s.Answer(200, tooBig); }, false, "larger than"},
      {"no answer within the timeout", [](eng::test::LoopbackHttpServer& s) { s.Hold(); }, false, "fetch from"},
  };
  for (const bool withCache : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withCache ? ", with a cache" : ", no cache"));
      // Wiped each round so that a case starts from the cache state it names, whatever the one
      // before left behind.
      std::filesystem::remove_all(_folder);
      if (withCache) {
        server.Answer(200, kAnswer.dump());
        // A successful fetch by a separate client writes the cache; the client under test is made
        // afterwards and starts without values.
        auto primer = MakeClient();
        ASSERT_EQ(FetchOnce(*primer).origin, ConfigOrigin::Remote);
      }
      const std::string cacheBefore = ReadFile(RemoteConfig::CachePath());
      c.arrange(server);
      const std::string url =
          c.serverDown ? "http://127.0.0.1:" + std::to_string(eng::test::LoopbackHttpServer::ClosedPort()) + "/config" : server.Url();
      RemoteConfig::SetUrlOverride(url);

      // The short limit ends the held case after 0.7 s; Release below then frees the server for
      // the next round.
      auto client = MakeClient(700);
      LogCapture log;
      const ConfigResponse r = FetchOnce(*client);
      server.Release();
      RemoteConfig::SetUrlOverride(server.Url());

      EXPECT_EQ(r.origin, withCache ? ConfigOrigin::Cached : ConfigOrigin::Default);
      EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << r.error;
      EXPECT_EQ(client->Values(), withCache ? kAnswer : json::object());
      EXPECT_EQ(client->GetBool("EnableAds", false), withCache);
      EXPECT_EQ(log.Count(LogLevel::Warning), 1) << testing::PrintToString(log.Texts());
      EXPECT_TRUE(log.Contains(url)) << testing::PrintToString(log.Texts());
      // A failure never touches the cache.
      EXPECT_EQ(ReadFile(RemoteConfig::CachePath()), cacheBefore);
    }
  }
}

TEST_F(RemoteConfigTest, CallerNeverBlocksAndTheAnswerArrivesOnlyThroughTheMainThreadQueue) {
  server.Answer(200, kAnswer.dump());
  // Holding the answer keeps the fetch in flight while the caller's time and the pending count are
  // checked; the 5 s limit keeps it from timing out meanwhile.
  server.Hold();
  auto client = MakeClient(5000);
  const auto t0 = std::chrono::steady_clock::now();
  client->FetchConfigs(kUserAttributes, kAppAttributes);
  const auto took = std::chrono::steady_clock::now() - t0;
  // The server holds the answer for seconds; a blocking call would take that long.
  EXPECT_LT(took, 1s);
  EXPECT_EQ(client->PendingFetches(), 1);
  for (int i = 0; i < 500 && server.Requests() == 0; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_EQ(server.Requests(), 1);
  server.Release();

  // Without a drain the handler never runs, however long the answer has been there.
  for (int i = 0; i < 1000 && eng::MainThread::Pending() == 0; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_GE(eng::MainThread::Pending(), 1);
  EXPECT_TRUE(responses.empty());
  // The origin has not moved either: the worker only queues the result, and the client changes
  // state when the queue is drained.
  EXPECT_EQ(client->Origin(), ConfigOrigin::Default);

  std::thread::id handlerThread;
  // Subscribing after the answer was queued is still in time, because the event fires during the
  // drain, on the draining thread.
  client->fetchCompleted.Subscribe([&](const ConfigResponse&) { handlerThread = std::this_thread::get_id(); });
  eng::MainThread::Drain();
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].origin, ConfigOrigin::Remote);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(client->PendingFetches(), 0);
}

TEST_F(RemoteConfigTest, EveryFetchIsAnsweredOnce) {
  server.Answer(200, kAnswer.dump());
  auto client = MakeClient();
  for (int i = 0; i < 3; ++i) client->FetchConfigs(kUserAttributes, kAppAttributes);
  ASSERT_TRUE(DrainUntil([&] { return responses.size() >= 3; }));
  DrainUntil([] { return false; }, 100ms);
  EXPECT_EQ(responses.size(), 3u);
  EXPECT_EQ(server.Requests(), 3);
}

TEST_F(RemoteConfigTest, WrongTypedValuesReadAsDefaultsWithAWarning) {
  // Count is no whole number and Huge, 10000000000, is past the 32-bit int maximum of 2147483647,
  // so GetInt must refuse both instead of cutting them down.
  server.Answer(200, json{{"Flag", "yes"},
                          {"Count", 2.5},
                          {"Huge", 10000000000LL},
                          {"Name", 7},
                          {"Ratio", "fast"},
                          {"List", {1, 2}},
                          {"Whole", 4}}
                         .dump());
  auto client = MakeClient();
  ASSERT_EQ(FetchOnce(*client).origin, ConfigOrigin::Remote);

  struct Case {
    const char* key;
    std::function<bool(const RemoteConfig&)> readsDefault;
  };
  const std::vector<Case> cases = {
      {"Flag", [](const RemoteConfig& c) { return c.GetBool("Flag", true) == true; }},
      {"Count", [](const RemoteConfig& c) { return c.GetInt("Count", -1) == -1; }},
      {"Huge", [](const RemoteConfig& c) { return c.GetInt("Huge", -1) == -1; }},
      {"Name", [](const RemoteConfig& c) { return c.GetString("Name", "d") == "d"; }},
      {"Ratio", [](const RemoteConfig& c) { return c.GetFloat("Ratio", 1.5f) == 1.5f; }},
      {"List", [](const RemoteConfig& c) { return c.GetBool("List", true) == true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    LogCapture log;
    EXPECT_TRUE(c.readsDefault(*client));
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\"")) << log.Lines()[0].text;
  }
  // Right types read without a word; an int is a fine float.
  LogCapture log;
  EXPECT_EQ(client->GetInt("Whole", 0), 4);
  EXPECT_FLOAT_EQ(client->GetFloat("Whole", 0.0f), 4.0f);
  EXPECT_FLOAT_EQ(client->GetFloat("Count", 0.0f), 2.5f);
  // A missing key is no type error: it gives the default without a warning.
  EXPECT_EQ(client->GetBool("Absent", true), true);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RemoteConfigTest, OnlyHttpUrlsAreFetched) {
  // Using the live server's port means a wrongly accepted address could reach it and show up in
  // the request count, which must stay 0.
  const std::string port = std::to_string(server.Port());
  const std::vector<std::string> refused = {
      "ftp://127.0.0.1:" + port + "/config",
      "file:///etc/passwd",
      "gopher://127.0.0.1:" + port + "/",
      "127.0.0.1:" + port + "/config",
      "http://",
      "not a url at all",
  };
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    RemoteConfig::SetUrlOverride(url);
    auto client = MakeClient();
    LogCapture log;
    const ConfigResponse r = FetchOnce(*client);
    EXPECT_EQ(r.origin, ConfigOrigin::Default);
    // A refused URL is logged as an error, where a fetch that was tried and failed gives a
    // warning.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains(url));
  }
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(RemoteConfigTest, UrlComesFromTheSettingUnlessOverridden) {
  server.Answer(200, kAnswer.dump());
  RemoteConfig::SetUrlOverride("");
  {
    auto client = MakeClient();
    LogCapture log;
    EXPECT_EQ(FetchOnce(*client).origin, ConfigOrigin::Default);
    EXPECT_TRUE(log.Contains("RemoteConfigUrl"));
  }
  eng::SettingsStore::SetString("RemoteConfigUrl", server.Url());
  // The temporary client lives until the end of the full expression, so it is still there while
  // FetchOnce waits.
  EXPECT_EQ(FetchOnce(*MakeClient()).origin, ConfigOrigin::Remote);
  EXPECT_EQ(server.Requests(), 1);

  // The setting now points at a closed port, so a Remote result can only come from the override.
  eng::SettingsStore::SetString("RemoteConfigUrl", "http://127.0.0.1:" + std::to_string(eng::test::LoopbackHttpServer::ClosedPort()));
  RemoteConfig::SetUrlOverride(server.Url());
  EXPECT_EQ(FetchOnce(*MakeClient()).origin, ConfigOrigin::Remote);
  EXPECT_EQ(server.Requests(), 2);
}

TEST_F(RemoteConfigTest, OfflineDeviceMakesNoRequestAndFallsBack) {
  server.Answer(200, kAnswer.dump());
  auto client = MakeClient();
  ASSERT_EQ(FetchOnce(*client).origin, ConfigOrigin::Remote);
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "with a cache" : "no cache");
    if (!cached) std::filesystem::remove(RemoteConfig::CachePath());
    eng::Reachability::Force(eng::NetworkReachability::NotReachable);
    const ConfigResponse r = FetchOnce(*client);
    eng::Reachability::ClearForced();
    EXPECT_EQ(r.origin, cached ? ConfigOrigin::Cached : ConfigOrigin::Default);
    // The same client held the fetched values before; with the cache gone they are dropped, not
    // kept from the earlier success.
    EXPECT_EQ(client->GetBool("EnableAds"), cached);
  }
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(RemoteConfigTest, BrokenCacheIsLoggedKeptAsideAndGivesDefault) {
  // SetUp only removes the folder, so it must be made before a file can be planted in it.
  std::filesystem::create_directories(_folder);
  const std::string junk = "{\"configs\": {\"EnableAds\": tr";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // fetch.
  std::ofstream(RemoteConfig::CachePath()) << junk;
  server.Answer(500, "");
  auto client = MakeClient();
  LogCapture log;
  EXPECT_EQ(FetchOnce(*client).origin, ConfigOrigin::Default);
  ASSERT_EQ(log.Count(LogLevel::Error), 1) << testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains(RemoteConfig::CachePath()));
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(_folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("remote-config.json.broken-", 0) == 0) kept = ReadFile(e.path().string()) == junk;
  }
  EXPECT_TRUE(kept);
}

TEST_F(RemoteConfigTest, DestroyingTheClientDuringAFetchIsCleanAndQuick) {
  server.Answer(200, kAnswer.dump());
  // The delays aim at different stages of the fetch, from just started to most likely waiting for
  // the held answer.
  for (const auto delay : {0ms, 5ms, 60ms}) {
    SCOPED_TRACE(delay.count());
    server.Hold();
    bool called = false;
    auto client = std::make_unique<RemoteConfig>();
    client->SetOptions({5000, 10000, 64 * 1024});
    client->fetchCompleted.Subscribe([&](const ConfigResponse&) { called = true; });
    client->FetchConfigs(kUserAttributes, kAppAttributes);
    std::this_thread::sleep_for(delay);
    const auto t0 = std::chrono::steady_clock::now();
    client.reset();
    // The worker is woken, not waited out: far less than the 10 s timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
    server.Release();
    // With the server released, draining for another 100 ms gives a late answer its chance to
    // reach the handler.
    DrainUntil([] { return false; }, 100ms);
    EXPECT_FALSE(called);
  }
}

// A client destroyed after its answer was posted but before the drain drops the answer.
TEST_F(RemoteConfigTest, AnswerPostedForADestroyedClientIsDropped) {
  server.Answer(200, kAnswer.dump());
  bool called = false;
  auto client = std::make_unique<RemoteConfig>();
  client->fetchCompleted.Subscribe([&](const ConfigResponse&) { called = true; });
  client->FetchConfigs(kUserAttributes, kAppAttributes);
  for (int i = 0; i < 2000 && eng::MainThread::Pending() == 0; ++i) std::this_thread::sleep_for(2ms);
  ASSERT_GE(eng::MainThread::Pending(), 1);
  // The queued task outlives the client, so it has to notice the loss itself when the drain runs
  // it.
  client.reset();
  eng::MainThread::Drain();
  EXPECT_FALSE(called);
}

}  // namespace
