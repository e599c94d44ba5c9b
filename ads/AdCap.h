#pragma once
// Fair full-screen ads, beside the ad component on its object: the game flow's ad requests (ShowAds) pass
// through here. An ad shows only between levels (never during a run, never over anything that covers the
// screen), never at the end of the session's first level, and at most once per capSeconds of game time.
//
// The session is the running program (a page load in the browser): nothing of it is saved, so a new launch
// starts with an ad-free first level. A level is counted when the game flow's run starts (GameManager's
// isGameStart turning on), so a retry counts as a level of its own. The clock is game time, which stands
// still under an ad or any other cover: capSeconds is time a player spends in the game between the end of
// one ad and the next.
//
// In remote mode the cap may come from the remote configuration under "AdCapSeconds", fetched by the ad
// component's RemoteAdsManager. A fresh answer is kept in the settings store under the same key, as the
// other ad settings are, and wins over capSeconds; an answer without the key removes it, so capSeconds
// applies again; a bad value is reported and changes nothing.
#include <string>

#include "platform/scene/Component.h"

class AdsGameMobile;

class AdCap : public eng::Component {
 public:
  static constexpr const char* AD_CAP_SECONDS = "AdCapSeconds";
  // The largest cap accepted from the remote configuration or the store: a day.
  static constexpr int kMaxCapSeconds = 86400;

  int capSeconds = 0;  // 0: no cap
  bool firstLevelAdFree = true;

  void Start() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;

  // The cap in force: the stored remote value in remote mode, otherwise capSeconds.
  int CapInForce() const;
  // Why an ad may not show now; empty when it may.
  std::string Refusal() const;
  // Shows the ad of a win or a loss through `ads` if the rules allow it; true when one went on the screen.
  bool Show(AdsGameMobile& ads, bool win);

  int levelsStarted() const { return _levelsStarted; }
  int adsShown() const { return _adsShown; }

  static void Reflect(eng::TypeBuilder<AdCap>& t);

 private:
  void ApplyRemote();

  int _levelsStarted = 0;
  bool _inRunLastFrame = false;
  int _adsShown = 0;
  double _sinceLastAd = 0.0;
};
