#pragma once
// Remote mode of the ads: waits for the internet, fetches the app's configuration, copies the sixteen ad
// settings into the settings store when they come fresh from the server, and then starts the ad component,
// which reads them back. The store is therefore also the cache of the last good configuration.
#include <nlohmann/json.hpp>

#include "platform/net/RemoteConfig.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class AdsGameMobile;

class RemoteAdsManager : public eng::Component {
 public:
  // Keys, the same in the remote configuration and in the settings store, in the order they are copied.
  static constexpr const char* ENABLE_ADS = "EnableAds";
  static constexpr const char* REWARD_AD_WIN = "RewardAdWin";
  static constexpr const char* REWARD_AD_LOSE = "RewardAdLose";
  static constexpr const char* ADS_IN_LOSE = "AdsInLose";
  static constexpr const char* ADS_IN_WIN = "AdsInWin";
  static constexpr const char* BANNER_AD = "BannerAd";
  static constexpr const char* REWARDAD_AD_ID = "RewardAdUnitID";
  static constexpr const char* INTRSTITIAL_AD_ID = "InterstitialAdUnitID";
  static constexpr const char* BANNER_AD_ID = "BannerAdUnitID";
  static constexpr const char* ALT_ADS = "AltAds";
  static constexpr const char* ALT_AD_TEST = "AltAdTestMode";
  static constexpr const char* ALT_ADS_ENABLE_PERPLACEMENT_MODE = "AltAdsEnablePerPlacementMode";
  static constexpr const char* ALT_AD_ANDROID_GAME_ID = "AltAdAndroidGameID";
  static constexpr const char* INTERSTITIAL_ALT_AD_ID = "InterstitialAltAdID";
  static constexpr const char* REWARD_ALT_AD_ID = "RewardAltAdID";
  static constexpr const char* BANNER_ALT_AD_ID = "BannerAltAdID";

  // The attribute records sent with the fetch, in their default state.
  struct userAttributes {
    bool expansionFlag = false;
    nlohmann::json ToJson() const { return {{"expansionFlag", expansionFlag}}; }
  };
  struct appAttributes {
    nlohmann::json ToJson() const { return nlohmann::json::object(); }
  };

  // Called by the ad component on creation in remote mode.
  void InitAndTryToConnect(AdsGameMobile& adsGame);
  void OnDestroy() override;

  // The service to fetch from; the game's shared client unless a test gives its own. It must outlive this.
  void SetService(eng::RemoteConfig& service) { _service = &service; }
  eng::RemoteConfig& service() const { return _service ? *_service : eng::RemoteConfig::Shared(); }

  static void Reflect(eng::TypeBuilder<RemoteAdsManager>& t);

 private:
  eng::Routine TryToConnect();
  void InstRemoteAds();
  void ApplyRemoteSettings(const eng::ConfigResponse& configResponse);
  void Unsubscribe();

  eng::Ref<AdsGameMobile> _adsGame;
  eng::RemoteConfig* _service = nullptr;  // not owned; null means the shared client
  eng::RemoteConfig* _subscribedTo = nullptr;
  int _subscription = 0;
};
