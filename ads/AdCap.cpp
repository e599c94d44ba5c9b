/*
 * Decides whether a full-screen ad asked for by the game flow may go up now, and passes an allowed
 * request on to the ad component. Update counts run starts and adds up game time, Refusal turns
 * those counters and the screen state into a reason, and Show forwards the request when that
 * reason is empty. In remote mode Start listens to the fetch of the other ad settings; a valid cap
 * from it goes to the settings store, where CapInForce picks it up at the next request.
 */
#include "ads/AdCap.h"

#include <cmath>

#include "ads/AdsGameMobile.h"
#include "ads/RemoteAdsManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/net/RemoteConfig.h"
#include "platform/scene/ScreenCover.h"
#include "platform/storage/SettingsStore.h"

static eng::Registration<AdCap> registration("AdCap");

void AdCap::Reflect(eng::TypeBuilder<AdCap>& t) {
  t.Field("capSeconds", &AdCap::capSeconds).Field("firstLevelAdFree", &AdCap::firstLevelAdFree);
}

void AdCap::OnValidate(eng::Validation& v) {
  if (capSeconds < 0 || capSeconds > kMaxCapSeconds)
    v.Error("capSeconds is " + std::to_string(capSeconds) + "; it must be from 0 (no cap) to " +
            std::to_string(kMaxCapSeconds));
  if (!GetComponent<AdsGameMobile>()) v.Warning("no AdsGameMobile on this object: the cap governs no ads");
}

namespace {
bool InRange(int seconds) { return seconds >= 0 && seconds <= AdCap::kMaxCapSeconds; }

bool RemoteMode(const AdsGameMobile* ads) { return ads && ads->useRemoteAds && ads->remoteAds; }
}  // namespace

void AdCap::Start() {
  AdsGameMobile* ads = GetComponent<AdsGameMobile>();
  if (!RemoteMode(ads)) return;
  // The same fetch as the other ad settings; a handler of ours, so the ad settings' own copy stays as it is.
  eng::RemoteConfig& service = ads->remoteAds->service();
  service.fetchCompleted.Subscribe(GetLifetime(), [this](const eng::ConfigResponse& response) {
    if (response.origin == eng::ConfigOrigin::Remote) ApplyRemote();
  });
}

void AdCap::ApplyRemote() {
  AdsGameMobile* ads = GetComponent<AdsGameMobile>();
  if (!RemoteMode(ads)) return;
  const nlohmann::json& values = ads->remoteAds->service().Values();
  const auto it = values.find(AD_CAP_SECONDS);
  if (it == values.end()) {
    eng::SettingsStore::DeleteKey(AD_CAP_SECONDS);
    return;
  }
  const bool number = it->is_number() && std::isfinite(it->get<double>());
  // Rounding comes before the range check: 89.6 becomes 90, and -0.4 becomes a zero that passes
  // and means no cap. The check in turn comes before the cast to int, which is undefined for a
  // double that does not fit.
  const double seconds = number ? std::round(it->get<double>()) : -1.0;
  if (!number || seconds < 0.0 || seconds > kMaxCapSeconds) {
    eng::Log::Warning("AdCap on '" + gameObject().Path() + "': the remote configuration's " + AD_CAP_SECONDS + " is " +
                      it->dump() + ", not whole seconds from 0 to " + std::to_string(kMaxCapSeconds) +
                      "; the cap stays " + std::to_string(CapInForce()) + " s");
    return;
  }
  eng::SettingsStore::SetInt(AD_CAP_SECONDS, static_cast<int>(seconds));
}

int AdCap::CapInForce() const {
  if (!RemoteMode(GetComponent<AdsGameMobile>()) || !eng::SettingsStore::HasKey(AD_CAP_SECONDS)) return capSeconds;
  // Absent or not a number reads as -1: out of range, so the designer's cap holds.
  const int stored = eng::SettingsStore::GetInt(AD_CAP_SECONDS, -1);
  return InRange(stored) ? stored : capSeconds;
}

void AdCap::Update() {
  const GameManager* gm = GameManager::instance;
  const bool inRun = gm && gm->isGameStart;
  // Counts the change from off to on, so a run that lasts many frames adds one.
  if (inRun && !_inRunLastFrame) ++_levelsStarted;
  _inRunLastFrame = inRun;
  _sinceLastAd += eng::Time::deltaTime();
}

std::string AdCap::Refusal() const {
  if (eng::ScreenCover::up()) return "something covers the screen";
  if (const GameManager* gm = GameManager::instance; gm && gm->isGameStart && !gm->isWon && !gm->isLost)
    return "a level is being played";
  // 0 covers a request before any run was seen, 1 the end of the first level; the second run start
  // makes it 2 and lifts the rule.
  if (firstLevelAdFree && _levelsStarted <= 1) return "the first level of the session";
  const int cap = CapInForce();
  // Before the first ad _sinceLastAd measures no gap between ads, so _adsShown must be above 0 for
  // the cap to apply. With a cap of 90, a request at 60.5 s is refused and one at 90 s passes.
  if (cap > 0 && _adsShown > 0 && _sinceLastAd < cap)
    return "the last ad was " + std::to_string(static_cast<int>(_sinceLastAd)) + " s ago, the cap is " +
           std::to_string(cap) + " s";
  return {};
}

bool AdCap::Show(AdsGameMobile& ads, bool win) {
  const std::string refusal = Refusal();
  if (!refusal.empty()) {
    eng::Log::Info("No ad now: " + refusal);
    return false;
  }
  ads.Show(win);
  // What counts is an ad on the screen; a request's own answer may say true for a load it only started.
  if (!eng::ScreenCover::up()) return false;
  // Reached when a cover is up after the request, so a request that put nothing on the screen
  // leaves the clock running and does not delay the next one.
  ++_adsShown;
  _sinceLastAd = 0.0;
  return true;
}
