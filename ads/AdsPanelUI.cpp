/*
 * Fills the panel's controls from the live ad component when the panel is enabled, and opens the
 * panel after a quick series of taps. Open counts the taps, and activating the object is what
 * brings OnEnable into play.
 */
#include "ads/AdsPanelUI.h"

#include "ads/AdsGameMobile.h"
#include "platform/core/Time.h"

static eng::Registration<AdsPanelUI> registration("AdsPanelUI");

void AdsPanelUI::Reflect(eng::TypeBuilder<AdsPanelUI>& t) {
  t.Field("enableAds", &AdsPanelUI::enableAds)
      .Field("isRewardedAd", &AdsPanelUI::isRewardedAd)
      .Field("adsInLose", &AdsPanelUI::adsInLose)
      .Field("rewardAdUnitID", &AdsPanelUI::rewardAdUnitID)
      .Field("interstitialAdUnitID", &AdsPanelUI::interstitialAdUnitID)
      .Field("bannerAdId", &AdsPanelUI::bannerAdId)
      .Field("countMax", &AdsPanelUI::countMax)
      .Op("Open", &AdsPanelUI::Open);
}

void AdsPanelUI::OnEnable() {
  if (!AdsGameMobile::adsGame) return;
  const AdsGameMobile& ads = *AdsGameMobile::adsGame;
  // A control the scene left empty is skipped; the others are still filled.
  if (enableAds) enableAds->SetIsOn(ads.enableAds);
  // Shows the setting for a win; the one for a loss has no control here.
  if (isRewardedAd) isRewardedAd->SetIsOn(ads.isRewardedAdInWin);
  if (adsInLose) adsInLose->SetIsOn(ads.adsInLose);
  if (rewardAdUnitID) rewardAdUnitID->text = ads.rewardAdUnitID;
  if (interstitialAdUnitID) interstitialAdUnitID->text = ads.interstitialAdUnitID;
  if (bannerAdId) bannerAdId->text = ads.bannerAdId;
}

void AdsPanelUI::Open() {
  const float now = eng::Time::time();
  // The half second runs from the previous tap, not from the first of the series. With countMax at
  // 2, taps at 10.0, 10.4 and 10.8 s count 1, 2, 3 and the third opens the panel; a tap at 11.5 s
  // starts again at 1.
  if (now < _timer + 0.5f)
    count += 1;
  else
    count = 1;
  _timer = now;
  if (count > countMax) gameObject().SetActive(true);
}
