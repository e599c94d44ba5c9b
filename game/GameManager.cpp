/*
 * Keeps the state of a run: the score, the level, the feedback counter and the flags for started,
 * at the finish line, won and lost. StartButton sets the road follower moving and opens the
 * gameplay page, and Crawd::CheckDie later raises the won or lost flag. Restart, BackHome and
 * NextLevel all end in LoadScene, which clears the flags and raises OnGameReset so that
 * subscribers can rebuild. The level is kept in the settings store, the score only in this object.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "ads/AdsGameMobile.h"
#include "game/PageType.h"
#include "game/UiManager.h"
#include "paths/PathFollower.h"
#include "platform/core/Log.h"
#include "platform/data/Validation.h"
#include "platform/scene/CameraProjection.h"
#include "platform/storage/SettingsStore.h"

GameManager* GameManager::instance = nullptr;
eng::Event<> GameManager::OnGameReset;

static eng::Registration<GameManager> registration("GameManager");

namespace {
constexpr const char* kLevelKey = "Level";
constexpr float kRoadSpeed = 5.0f;
}  // namespace

void GameManager::Reflect(eng::TypeBuilder<GameManager>& t) {
  t.Field("isWon", &GameManager::isWon)
      .Field("isLost", &GameManager::isLost)
      .Field("onfinishLine", &GameManager::onfinishLine)
      .Field("isGameStart", &GameManager::isGameStart)
      .Field("feedBackLenght", &GameManager::feedBackLenght)
      .Range(0, 1000000)
      .Field("feedBackToShow", &GameManager::feedBackToShow)
      .Field("_uiCam", &GameManager::_uiCam)
      .Field("_followCam", &GameManager::_followCam)
      .Field("_playerHolder", &GameManager::_playerHolder)
      .Field("_level", &GameManager::_level)
      .Range(1, 2147483647)
      .Field("_score", &GameManager::_score)
      .Op("StartButton", &GameManager::StartButton)
      .Op("AddLevel", &GameManager::AddLevel)
      .Op("AddScore", &GameManager::AddScore)
      .Op("AddFeedBack", &GameManager::AddFeedBack)
      .Op("Restart", &GameManager::Restart)
      .Op("BackHome", &GameManager::BackHome)
      .Op("NextLevel", &GameManager::NextLevel)
      .Op("ShowAdsWin", &GameManager::ShowAdsWin)
      .Op("ShowAdsLose", &GameManager::ShowAdsLose);
}

void GameManager::OnValidate(eng::Validation& v) {
  // Errors here and warnings for the cameras: StartButton skips a camera that is not set, but
  // without a PathFollower the crowd cannot run.
  if (!_playerHolder)
    v.Error("_playerHolder (the object that carries the crowd along the road) is not set");
  else if (!_playerHolder->gameObject().GetComponent<PathFollower>())
    v.Error("_playerHolder '" + _playerHolder->gameObject().Path() + "' has no PathFollower");
  if (!_uiCam) v.Warning("_uiCam is not set: the menu camera will not be switched off on start");
  if (!_followCam) v.Warning("_followCam is not set: no follow camera will be switched on on start");
  if (feedBackLenght <= 0) v.Warning("feedBackLenght is not positive: the feedback panel shows on every enemy death");
}

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
  // Only the current instance clears the pointer, so destroying an older object does not drop its
  // replacement.
  if (instance == this) instance = nullptr;
}

// A stored level below 1 (an edited file) plays as level 1; the last level there is repeats itself.
int GameManager::ActiveLevel() {
  // The inner max bounds the fallback taken from the field, the outer one the value that comes
  // back from the store. Reading the level also refreshes _level.
  _level = std::max(1, eng::SettingsStore::GetInt(kLevelKey, std::max(1, _level)));
  return _level;
}

void GameManager::SetActiveLevel(int value) {
  value = std::max(1, value);
  _level = value;
  eng::SettingsStore::SetInt(kLevelKey, value);
  if (UiManager::instance) UiManager::instance->UpdateLevel();
}

void GameManager::SetScoreAchived(int value) {
  _score = value;
  if (UiManager::instance) UiManager::instance->UpdateScore();
}

void GameManager::StartButton() {
  // LoadScene leaves the score alone, so the last run's score stays readable until the next start
  // clears it here.
  SetScoreAchived(0);
  if (_uiCam) _uiCam->gameObject().SetActive(false);
  if (_followCam) _followCam->gameObject().SetActive(true);
  isGameStart = true;
  PathFollower* road = _playerHolder ? _playerHolder->gameObject().GetComponent<PathFollower>() : nullptr;
  if (road) {
    road->move = true;
    // Set on every start, because Crawd::CheckDie brings the speed of the crowd's road follower
    // down to 0 on a loss.
    road->speed = kRoadSpeed;
  } else {
    eng::Log::Error("GameManager on '" + gameObject().Path() +
                    "': _playerHolder has no PathFollower, so the crowd cannot run");
  }
  if (UiManager::instance) UiManager::instance->UpdatePages(PageType::GamePlay);
}

void GameManager::AddLevel() { SetActiveLevel(NextLevelNumber()); }

void GameManager::AddScore() { SetScoreAchived(_score + 10); }

void GameManager::AddFeedBack() {
  ++feedBackToShow;
  // With feedBackLenght at 3, two calls only count and the third shows the panel and starts again
  // from 0. LoadScene does not clear the count, so it carries over into the next run.
  if (feedBackToShow >= feedBackLenght) {
    feedBackToShow = 0;
    if (UiManager::instance) UiManager::instance->ShowFeedBack();
  }
}

void GameManager::Restart() { LoadScene(); }

void GameManager::BackHome() { LoadScene(); }

int GameManager::NextLevelNumber() {
  const int level = ActiveLevel();
  // The largest int stays as it is, since adding 1 would overflow.
  return level < std::numeric_limits<int>::max() ? level + 1 : level;
}

void GameManager::NextLevel() {
  // Stored before the reset goes out, so a subscriber that asks for the level while rebuilding
  // gets the new one.
  SetActiveLevel(NextLevelNumber());
  LoadScene();
}

void GameManager::LoadScene() {
  // The flags fall before the event, so subscribers rebuild in a fresh state; Crawd::Update does
  // nothing while isLost is set.
  isWon = false;
  isLost = false;
  onfinishLine = false;
  isGameStart = false;
  if (OnGameReset.HasSubscribers()) OnGameReset.Invoke();
  // The next level's road starts elsewhere: cut to it rather than fly the camera there.
  eng::CameraProjection::Cut();
}

void GameManager::ShowAdsWin() { AdsGameMobile::ShowAds(true); }

void GameManager::ShowAdsLose() { AdsGameMobile::ShowAds(false); }
