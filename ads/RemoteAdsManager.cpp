/*
 * Brings the remote ad settings into the settings store and then starts the ad component.
 * InitAndTryToConnect starts a routine that checks for a network once a frame; when there is one,
 * InstRemoteAds follows after a delay, subscribes and fetches. The answer arrives in
 * ApplyRemoteSettings, which must write the store before it calls StartAdsByRemote, because the
 * component reads its settings from there and not from the answer.
 */
#include "ads/RemoteAdsManager.h"

#include <string>

#include "ads/AdsGameMobile.h"
#include "platform/core/Log.h"
#include "platform/net/Reachability.h"
#include "platform/storage/SettingsStore.h"

static eng::Registration<RemoteAdsManager> registration("RemoteAdsManager");

void RemoteAdsManager::Reflect(eng::TypeBuilder<RemoteAdsManager>& t) {
  t.Op("InstRemoteAds", &RemoteAdsManager::InstRemoteAds);
}

void RemoteAdsManager::InitAndTryToConnect(AdsGameMobile& adsGame) {
  _adsGame = &adsGame;
  StartRoutine(TryToConnect());
}

eng::Routine RemoteAdsManager::TryToConnect() {
  while (eng::Reachability::InternetReachability() == eng::NetworkReachability::NotReachable)
    co_await eng::NextFrame();
  eng::Log::Info("Internet Reachability");
  Invoke("InstRemoteAds", 2.0f);
}

void RemoteAdsManager::InstRemoteAds() {
  eng::RemoteConfig& config = service();
  // One subscription at a time, even if the designer starts the connection twice.
  Unsubscribe();
  // Remembered because SetService may change what service() returns, while the subscription number
  // belongs to the client that issued it.
  _subscribedTo = &config;
  // Subscribing before the fetch means an answer cannot arrive while nobody listens.
  _subscription = config.fetchCompleted.Subscribe(
      GetLifetime(), [this](const eng::ConfigResponse& response) { ApplyRemoteSettings(response); });
  config.FetchConfigs(userAttributes{}.ToJson(), appAttributes{}.ToJson());
}

void RemoteAdsManager::ApplyRemoteSettings(const eng::ConfigResponse& configResponse) {
  const eng::RemoteConfig& config = *_subscribedTo;
  auto SaveBoolRemote = [&config](const char* key) {
    // A key missing from a fresh answer is stored as 0 and replaces the earlier value, so an
    // answer without EnableAds turns the ads off.
    eng::SettingsStore::SetInt(key, config.GetBool(key, false) ? 1 : 0);
  };
  auto SaveStringRemote = [&config](const char* key) {
    eng::SettingsStore::SetString(key, config.GetString(key, ""));
  };

  float delay = 0.0f;
  switch (configResponse.origin) {
    case eng::ConfigOrigin::Remote:
      eng::Log::Info("ConfigOrigin Remote loaded this session");
      SaveBoolRemote(ENABLE_ADS);
      SaveBoolRemote(REWARD_AD_WIN);
      SaveBoolRemote(REWARD_AD_LOSE);
      SaveBoolRemote(ADS_IN_LOSE);
      SaveBoolRemote(ADS_IN_WIN);
      SaveBoolRemote(BANNER_AD);
      SaveStringRemote(REWARDAD_AD_ID);
      SaveStringRemote(INTRSTITIAL_AD_ID);
      SaveStringRemote(BANNER_AD_ID);
      SaveBoolRemote(ALT_ADS);
      SaveBoolRemote(ALT_AD_TEST);
      SaveBoolRemote(ALT_ADS_ENABLE_PERPLACEMENT_MODE);
      SaveStringRemote(ALT_AD_ANDROID_GAME_ID);
      SaveStringRemote(INTERSTITIAL_ALT_AD_ID);
      SaveStringRemote(REWARD_ALT_AD_ID);
      SaveStringRemote(BANNER_ALT_AD_ID);
      delay = 0.0f;
      break;
    // Here and for Default the store is left alone, so the component starts from what the last
    // remote answer saved.
    case eng::ConfigOrigin::Cached:
      eng::Log::Info("No settings loaded this session; using cached values from a previous session.");
      delay = 2.0f;
      break;
    case eng::ConfigOrigin::Default:
      eng::Log::Info("No settings loaded this session; using default values.");
      delay = 2.0f;
      break;
    // Any other origin neither saves settings nor starts the ads.
    default:
      return;
  }
  // The component may have been destroyed while the fetch was under way. Fresh settings are
  // already in the store by now and serve a later start.
  if (!_adsGame) {
    eng::Log::Error("RemoteAdsManager on '" + gameObject().name + "': the ad component is gone; ads not started");
    return;
  }
  _adsGame->StartAdsByRemote(delay);
}

void RemoteAdsManager::Unsubscribe() {
  if (_subscribedTo && _subscription) _subscribedTo->fetchCompleted.Unsubscribe(_subscription);
  // Clearing both fields makes a repeated call harmless; InstRemoteAds and OnDestroy both come
  // through here.
  _subscribedTo = nullptr;
  _subscription = 0;
}

void RemoteAdsManager::OnDestroy() { Unsubscribe(); }
