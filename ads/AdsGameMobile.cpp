/*
 * Creates the rewarded, interstitial and banner requests of one ad network and sends a win or a
 * loss to the request configured for it. Awake makes the first component the shared one, then
 * either runs Init on the designer fields or hands over to the remote manager. The manager comes
 * back through StartAdsByRemote, whose routine overwrites the fields from the settings store and
 * then runs Init. Until Init has run the request pointers are null and Show returns false. ShowAds
 * is the static way in and goes through an AdCap on the same object if there is one.
 */
#include "ads/AdsGameMobile.h"

#include "ads/AdCap.h"
#include "ads/NoRequestAds.h"
#include "ads/RemoteAdsManager.h"
#include "ads/RequestBannerAds.h"
#include "ads/RequestBannerAdsAlt.h"
#include "ads/RequestInterstitialAds.h"
#include "ads/RequestInterstitialAdsAlt.h"
#include "ads/RequestRewardeAds.h"
#include "ads/RequestRewardeAdsAlt.h"
#include "platform/adkit/AltAdKit.h"
#include "platform/adkit/PrimaryAdKit.h"
#include "platform/core/Log.h"
#include "platform/data/Validation.h"
#include "platform/net/RemoteConfig.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"

static eng::Registration<AdsGameMobile> registration("AdsGameMobile");

eng::Ref<AdsGameMobile> AdsGameMobile::adsGame;

void AdsGameMobile::Reflect(eng::TypeBuilder<AdsGameMobile>& t) {
  t.Field("useRemoteAds", &AdsGameMobile::useRemoteAds)
      .Field("remoteAds", &AdsGameMobile::remoteAds)
      .Field("enableAds", &AdsGameMobile::enableAds)
      .Field("adsInWin", &AdsGameMobile::adsInWin)
      .Field("adsInLose", &AdsGameMobile::adsInLose)
      .Field("isRewardedAdInWin", &AdsGameMobile::isRewardedAdInWin)
      .Field("isRewardedAdInLose", &AdsGameMobile::isRewardedAdInLose)
      .Field("isBannerAd", &AdsGameMobile::isBannerAd)
      .Field("interstitialAdUnitID", &AdsGameMobile::interstitialAdUnitID)
      .Field("rewardAdUnitID", &AdsGameMobile::rewardAdUnitID)
      .Field("bannerAdId", &AdsGameMobile::bannerAdId)
      .Field("altAds", &AdsGameMobile::altAds)
      .Field("altAdTestMode", &AdsGameMobile::altAdTestMode)
      .Field("altAdsEnablePerPlacementMode", &AdsGameMobile::altAdsEnablePerPlacementMode)
      .Field("altAdAndroidGameId", &AdsGameMobile::altAdAndroidGameId)
      .Field("interstitialAltAdID", &AdsGameMobile::interstitialAltAdID)
      .Field("rewardAltAdID", &AdsGameMobile::rewardAltAdID)
      .Field("bannerAltAdID", &AdsGameMobile::bannerAltAdID)
      .Op("StartAdsByRemote", &AdsGameMobile::StartAdsByRemote);
}

void AdsGameMobile::OnValidate(eng::Validation& v) {
  if (useRemoteAds && !remoteAds) v.Error("useRemoteAds is set but remoteAds names no RemoteAdsManager");
}

void AdsGameMobile::Awake() {
  // A second component destroys its own object, so the first one stays in charge with the requests
  // it has already loaded.
  if (adsGame && adsGame.Get() != this) {
    eng::Destroy(gameObject());
  } else {
    adsGame = this;
    if (useRemoteAds) {
      if (remoteAds)
        remoteAds->InitAndTryToConnect(*this);
      else
        eng::Log::Error("AdsGameMobile on '" + gameObject().Path() +
                        "': useRemoteAds is set but remoteAds names no RemoteAdsManager; no ads");
    } else {
      // The override address has an effect in remote mode alone, so it is reported here instead of
      // being ignored silently.
      if (const std::string url = eng::RemoteConfig::UrlOverride(); !url.empty())
        eng::Log::Warning("--remote-config " + url + " is not used: the ads of '" + gameObject().Path() +
                          "' are not in remote mode (AdsGameMobile.useRemoteAds is false)");
      Init();
    }
  }
  eng::Runtime::Get().DontDestroyOnLoad(gameObject());
}

void AdsGameMobile::Init() {
  if (!enableAds) {
    _requestRewardAd = std::make_unique<NoRequestAds>();
    _requestInterstitialAd = std::make_unique<NoRequestAds>();
    _requestBannerAd = std::make_unique<NoRequestAds>();
    return;
  }
  // A request is created when at least one enabled outcome uses its kind, so no ad is loaded for
  // nothing. With the header's defaults a win needs the rewarded ad and a loss the interstitial,
  // so both are created; if both outcomes were rewarded, no interstitial would be.
  const bool wantsRewarded = (adsInWin && isRewardedAdInWin) || (adsInLose && isRewardedAdInLose);
  const bool wantsInterstitial = (adsInWin && !isRewardedAdInWin) || (adsInLose && !isRewardedAdInLose);
  if (altAds) {
    // The requests do not wait for the initialisation: the kit holds their loads until it is done.
    eng::AltAdKit::Initialize(altAdAndroidGameId, altAdTestMode, altAdsEnablePerPlacementMode, this);
    if (wantsRewarded) _requestRewardAd = std::make_unique<RequestRewardeAdsAlt>(rewardAltAdID);
    if (wantsInterstitial) _requestInterstitialAd = std::make_unique<RequestInterstitialAdsAlt>(interstitialAltAdID);
    if (isBannerAd) _requestBannerAd = std::make_unique<RequestBannerAdsAlt>(bannerAltAdID);
  } else {
    eng::PrimaryAdKit::Initialize([](const eng::PrimaryInitStatus&) {});
    if (wantsRewarded) _requestRewardAd = std::make_unique<RequestRewardeAds>(rewardAdUnitID);
    if (wantsInterstitial) _requestInterstitialAd = std::make_unique<RequestInterstitialAds>(interstitialAdUnitID);
    if (isBannerAd) _requestBannerAd = std::make_unique<RequestBannerAds>(bannerAdId);
  }
}

bool AdsGameMobile::Show(bool win) {
  if (win && !adsInWin) return false;
  if (!win && !adsInLose) return false;
  // The outcome picks the kind of ad: with the header's defaults a win goes to the rewarded
  // request and a loss to the interstitial.
  const bool rewarded = win ? isRewardedAdInWin : isRewardedAdInLose;
  Request* request = rewarded ? _requestRewardAd.get() : _requestInterstitialAd.get();
  // Null while remote mode is still waiting for its settings, since Init creates the requests.
  if (!request) return false;
  return request->Show();
}

void AdsGameMobile::ShowAds(bool win) {
  // Without a live ad component the game flow's request is dropped. The results below are dropped
  // too, so the caller does not learn whether an ad appeared.
  if (!adsGame) return;
  // An ad cap beside the component decides whether the game flow's ad may show now.
  if (AdCap* cap = adsGame->GetComponent<AdCap>())
    cap->Show(*adsGame, win);
  else
    adsGame->Show(win);
}

void AdsGameMobile::StartAdsByRemote(float timer) {
  if (!useRemoteAds) return;
  // A new start replaces one that is still waiting. If a cached answer has begun its 2 s wait and
  // a remote answer follows with a delay of 0, the waiting routine is stopped and Init does not
  // run a second time for it.
  if (_coroutineEnumeratorStartAds) StopRoutine(_coroutineEnumeratorStartAds);
  _coroutineEnumeratorStartAds = StartRoutine(EnumeratorStartAds(timer));
}

eng::Routine AdsGameMobile::EnumeratorStartAds(float timer) {
  co_await eng::WaitSeconds(timer);
  // Reading after the wait picks up what was saved in the meantime. It must also come before Init,
  // which hands the identifiers to the requests as it constructs them.
  ReadStoredSettings();
  Init();
  co_await eng::NextFrame();
}

void AdsGameMobile::ReadStoredSettings() {
  auto storedBool = [](const char* key) { return eng::SettingsStore::GetInt(key, 0) == 1; };
  auto storedString = [](const char* key) { return eng::SettingsStore::GetString(key, ""); };
  enableAds = storedBool(RemoteAdsManager::ENABLE_ADS);
  isRewardedAdInWin = storedBool(RemoteAdsManager::REWARD_AD_WIN);
  isRewardedAdInLose = storedBool(RemoteAdsManager::REWARD_AD_LOSE);
  adsInLose = storedBool(RemoteAdsManager::ADS_IN_LOSE);
  adsInWin = storedBool(RemoteAdsManager::ADS_IN_WIN);
  isBannerAd = storedBool(RemoteAdsManager::BANNER_AD);
  rewardAdUnitID = storedString(RemoteAdsManager::REWARDAD_AD_ID);
  interstitialAdUnitID = storedString(RemoteAdsManager::INTRSTITIAL_AD_ID);
  bannerAdId = storedString(RemoteAdsManager::BANNER_AD_ID);
  altAds = storedBool(RemoteAdsManager::ALT_ADS);
  altAdTestMode = storedBool(RemoteAdsManager::ALT_AD_TEST);
  altAdsEnablePerPlacementMode = storedBool(RemoteAdsManager::ALT_ADS_ENABLE_PERPLACEMENT_MODE);
  altAdAndroidGameId = storedString(RemoteAdsManager::ALT_AD_ANDROID_GAME_ID);
  interstitialAltAdID = storedString(RemoteAdsManager::INTERSTITIAL_ALT_AD_ID);
  rewardAltAdID = storedString(RemoteAdsManager::REWARD_ALT_AD_ID);
  bannerAltAdID = storedString(RemoteAdsManager::BANNER_ALT_AD_ID);
}

void AdsGameMobile::OnDestroy() {
  // A pointer is null when its kind was not wanted or Init has not run, as in a duplicate that
  // Awake turned away. Stop comes while the request objects still exist; the unique_ptrs delete
  // them afterwards.
  if (_requestInterstitialAd) _requestInterstitialAd->Stop();
  if (_requestRewardAd) _requestRewardAd->Stop();
  if (_requestBannerAd) _requestBannerAd->Stop();
}

void AdsGameMobile::OnInitializationComplete() { eng::Log::Info("Alt Ads initialization complete."); }

// A failure is logged and nothing more: the requests made in Init stay in place, and their Show
// reports false as long as no ad has loaded.
void AdsGameMobile::OnInitializationFailed(eng::AltAdsInitializationError error, const std::string& message) {
  eng::Log::Error("Alt Ads Initialization Failed: " + std::string(eng::Name(error)) + " - " + message);
}
