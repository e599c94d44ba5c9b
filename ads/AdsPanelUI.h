#pragma once
// Hidden panel showing the ad settings in force. A quick series of taps on a control elsewhere opens it;
// each time it is enabled it copies three switches and three identifiers from the live ad component. It only
// displays them.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiElements.h"

class AdsPanelUI : public eng::Component {
 public:
  eng::Ref<eng::Toggle> enableAds;
  eng::Ref<eng::Toggle> isRewardedAd;
  eng::Ref<eng::Toggle> adsInLose;
  eng::Ref<eng::Text> rewardAdUnitID;
  eng::Ref<eng::Text> interstitialAdUnitID;
  eng::Ref<eng::Text> bannerAdId;
  int countMax = 2;
  int count = 0;

  void OnEnable() override;
  // One tap.
  void Open();

  static void Reflect(eng::TypeBuilder<AdsPanelUI>& t);

 private:
  float _timer = 0.0f;
};
