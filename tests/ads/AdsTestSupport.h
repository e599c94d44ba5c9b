#pragma once
// Shared set-up of the ad tests: a runtime that can be restarted (a new launch), quiet and fast kits, an
// in-memory settings store, and helpers to build an ad component whose fields are set before it wakes; and
// the same against a real HTTP server standing in for the remote configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ads/AdsGameMobile.h"
#include "ads/RemoteAdsManager.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/data/SceneLoader.h"
#include "platform/net/Reachability.h"
#include "platform/net/RemoteConfig.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "support/FrameDriver.h"
#include "support/LoopbackHttpServer.h"

namespace ads_test {

// Kit timings the tests count on: initialised after 0.25 s, loaded 1 s after asking, 5 s ads.
inline eng::AdKitOptions TestKitOptions() {
  eng::AdKitOptions o;
  o.initSeconds = 0.25f;
  o.loadSeconds = 1.0f;
  o.adSeconds = 5.0f;
  return o;
}

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::AdKitSim::Reset();
    eng::AdKitSim::SetOptions(TestKitOptions());
    eng::SettingsStore::UseMemory();
    eng::Reachability::Force(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    Launch();
  }
  void TearDown() override {
    frames.reset();
    rt.reset();
    eng::AdKitSim::Reset();
    eng::Reachability::ClearForced();
  }

  // A new launch: the old runtime and everything in it go, the settings store stays.
  void Launch() {
    frames.reset();
    rt.reset();
    eng::AdKitSim::Reset();
    eng::AdKitSim::SetOptions(TestKitOptions());
    rt.emplace();
    frames.emplace(*rt);
  }

  // An ad component on its own object; `configure` runs before it wakes.
  AdsGameMobile& MakeAds(const std::function<void(AdsGameMobile&)>& configure = {}, const std::string& name = "Ads") {
    eng::SceneObject& o = rt->CreateObject(name);
    o.SetActive(false);
    auto& ads = o.AddComponent<AdsGameMobile>();
    if (configure) configure(ads);
    o.SetActive(true);
    return ads;
  }

  eng::LoadResult LoadFixture(const std::string& file) {
    eng::LoadResult r = eng::SceneLoader::LoadSceneFile(eng::test::SourcePath("tests/fixtures/ads/" + file));
    EXPECT_TRUE(r.ok) << r.Message();
    return r;
  }

  void RunSeconds(double s) { frames->RunSeconds(s); }

  eng::LogCapture log;
  std::optional<eng::Runtime> rt;
  std::optional<eng::test::FrameDriver> frames;
};

// What the ad settings log about where this session's values came from.
inline const char* const kRemoteLine = "ConfigOrigin Remote loaded this session";
inline const char* const kCachedLine = "No settings loaded this session; using cached values from a previous session.";
inline const char* const kDefaultLine = "No settings loaded this session; using default values.";

// The ad tests against a real HTTP server: a data folder of their own (the service's cache lives there),
// the remote configuration pointed at the server, and frames run while its answers are awaited.
class RemoteAdsFixture : public AdsFixture {
 protected:
  void SetUp() override {
    static int serial = 0;
    _folder = ::testing::TempDir() + "throng-ads-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    std::filesystem::remove_all(_folder);
    eng::DataFolder::SetOverride(_folder);
    eng::RemoteConfig::SetUrlOverride(server.Url());
    AdsFixture::SetUp();
  }
  void TearDown() override {
    AdsFixture::TearDown();  // the runtime goes first: the manager unsubscribes from a live service
    eng::RemoteConfig::SetUrlOverride("");
    eng::DataFolder::SetOverride("");
    std::filesystem::remove_all(_folder);
  }

  // Runs frames until `line` has been logged once more, waiting in real time for the service between
  // frames so that game time only moves when there is something to deliver.
  bool RunUntilLogged(const std::string& line, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const int before = log.Count(line);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (log.Count(line) == before) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (eng::MainThread::Pending() > 0)
        frames->Run(1);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The fetch starts 2 s after reachability; run to then and wait for its answer.
  bool FetchAndApply(const std::string& originLine) {
    RunSeconds(2.05);
    return RunUntilLogged(originLine);
  }

  eng::test::LoopbackHttpServer server;
  eng::RemoteConfig service;

 private:
  std::string _folder;
};

template <class T>
bool Is(const AdsGameMobile::Request* r) {
  return r && dynamic_cast<const T*>(r) != nullptr;
}

}  // namespace ads_test
