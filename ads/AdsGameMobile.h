#pragma once
// The game's one ad component. On creation it sets up one of the two ad networks from its designer fields,
// or, in remote mode, waits for RemoteAdsManager to call StartAdsByRemote and then reads the sixteen ad
// settings from the settings store. The game flow asks it for the ad of a win or a loss through ShowAds.
#include <memory>
#include <string>

#include "platform/adkit/AltAdListeners.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class RemoteAdsManager;

class AdsGameMobile : public eng::Component, public eng::IAltAdsInitializationListener {
 public:
  // One ad request of one network and kind; the orchestrator uses nothing else.
  class Request {
   public:
    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    virtual ~Request() = default;
    // True when a show was started (each implementation says exactly when).
    virtual bool Show() = 0;
    // Releases or hides the ad.
    virtual void Stop() = 0;
  };
  class RequestRewardeAds;
  class RequestInterstitialAds;
  class RequestBannerAds;
  class RequestRewardeAdsAlt;
  class RequestInterstitialAdsAlt;
  class RequestBannerAdsAlt;
  class NoRequestAds;

  // The live ad component; tests false when there is none.
  static eng::Ref<AdsGameMobile> adsGame;

  bool useRemoteAds = false;
  eng::Ref<RemoteAdsManager> remoteAds;
  bool enableAds = true;
  bool adsInWin = true;
  bool adsInLose = true;
  bool isRewardedAdInWin = true;
  bool isRewardedAdInLose = false;
  bool isBannerAd = false;
  std::string interstitialAdUnitID;
  std::string rewardAdUnitID;
  std::string bannerAdId;
  bool altAds = false;
  bool altAdTestMode = true;
  bool altAdsEnablePerPlacementMode = true;
  std::string altAdAndroidGameId;
  std::string interstitialAltAdID;
  std::string rewardAltAdID;
  std::string bannerAltAdID;

  void Awake() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;

  // Called by the remote settings once their fetch has completed.
  void StartAdsByRemote(float timer);
  // Shows the ad configured for a win (true) or a loss; false when none was started.
  bool Show(bool win);
  // The game flow's entry: GameManager.ShowAdsWin / ShowAdsLose. An AdCap on the same object may hold the ad back.
  static void ShowAds(bool win);

  // Second network initialisation listener.
  void OnInitializationComplete() override;
  void OnInitializationFailed(eng::AltAdsInitializationError error, const std::string& message) override;

  // Read access for the test panel and tests.
  Request* requestRewardAd() const { return _requestRewardAd.get(); }
  Request* requestInterstitialAd() const { return _requestInterstitialAd.get(); }
  Request* requestBannerAd() const { return _requestBannerAd.get(); }

  static void Reflect(eng::TypeBuilder<AdsGameMobile>& t);

 private:
  void Init();
  eng::Routine EnumeratorStartAds(float timer);
  void ReadStoredSettings();

  std::unique_ptr<Request> _requestRewardAd;
  std::unique_ptr<Request> _requestInterstitialAd;
  std::unique_ptr<Request> _requestBannerAd;
  eng::RoutineHandle _coroutineEnumeratorStartAds;
};
