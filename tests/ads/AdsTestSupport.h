#pragma once
// Shared set-up of the ad tests: a runtime that can be restarted (a new launch), quiet and fast kits, an
// in-memory settings store, and helpers to build an ad component whose fields are set before it wakes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ads/AdsGameMobile.h"
#include "ads/RemoteAdsManager.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/net/Reachability.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "support/FrameDriver.h"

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
  AdsGameMobile& MakeAds(const std::function<void(AdsGameMobile&)>& configure = {},
                         const std::string& name = "Ads") {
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

template <class T>
bool Is(const AdsGameMobile::Request* r) {
  return r && dynamic_cast<const T*>(r) != nullptr;
}

}  // namespace ads_test
