#include "game/GameManager.h"

#include <string>

#include "game/PageType.h"
#include "game/UiManager.h"
#include "platform/core/Log.h"
#include "platform/data/Validation.h"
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
      .Field("feedBackToShow", &GameManager::feedBackToShow)
      .Field("_uiCam", &GameManager::_uiCam)
      .Field("_followCam", &GameManager::_followCam)
      .Field("_playerHolder", &GameManager::_playerHolder)
      .Field("_level", &GameManager::_level)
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

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int GameManager::ActiveLevel() {
  _level = eng::SettingsStore::GetInt(kLevelKey, _level);
  return _level;
}

void GameManager::SetActiveLevel(int value) {
  _level = value;
  eng::SettingsStore::SetInt(kLevelKey, value);
  if (UiManager::instance) UiManager::instance->UpdateLevel();
}

void GameManager::SetScoreAchived(int value) {
  _score = value;
  if (UiManager::instance) UiManager::instance->UpdateScore();
}

void GameManager::StartButton() {
  SetScoreAchived(0);
  if (_uiCam) _uiCam->gameObject().SetActive(false);
  if (_followCam) _followCam->gameObject().SetActive(true);
  isGameStart = true;
  // PENDING: start the holder's road follower (move, speed 5).
  if (UiManager::instance) UiManager::instance->UpdatePages(PageType::GamePlay);
}

void GameManager::AddLevel() { SetActiveLevel(ActiveLevel() + 1); }

void GameManager::AddScore() { SetScoreAchived(_score + 10); }

void GameManager::AddFeedBack() {
  ++feedBackToShow;
  if (feedBackToShow >= feedBackLenght) {
    feedBackToShow = 0;
    if (UiManager::instance) UiManager::instance->ShowFeedBack();
  }
}

void GameManager::Restart() { LoadScene(); }

void GameManager::BackHome() { LoadScene(); }

void GameManager::NextLevel() {
  SetActiveLevel(ActiveLevel() + 1);
  LoadScene();
}

void GameManager::LoadScene() {
  isWon = false;
  isLost = false;
  onfinishLine = false;
  isGameStart = false;
  if (OnGameReset.HasSubscribers()) OnGameReset.Invoke();
}

void GameManager::ShowAdsWin() {}

void GameManager::ShowAdsLose() {}
