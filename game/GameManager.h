#pragma once
// Run state, level number, score and the game-reset event. Levels restart in place: nothing reloads the
// scene; every resettable component re-runs its start-up when OnGameReset is raised.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneComponents.h"

class GameManager : public eng::Component {
 public:
  // The live game-flow object (the last one created). Cleared only when that object is destroyed, so a
  // stale pointer is never left behind.
  static GameManager* instance;
  // Raised by Restart, BackHome and NextLevel. Subscribers add themselves on creation and run in that order.
  static eng::Event<> OnGameReset;

  bool isWon = false;
  bool isLost = false;
  bool onfinishLine = false;
  bool isGameStart = false;
  int feedBackLenght = 20;
  int feedBackToShow = 0;

  // Stored under "Level" in the settings store; the cached value is the default when nothing is stored.
  int ActiveLevel();
  void SetActiveLevel(int value);
  // The level after the active one; the largest int stays where it is rather than wrap.
  int NextLevelNumber();
  int ScoreAchived() const { return _score; }
  void SetScoreAchived(int value);

  void StartButton();
  void AddLevel();
  void AddScore();
  // One enemy death towards the next showing of the feedback panel.
  void AddFeedBack();
  void Restart();
  void BackHome();
  void NextLevel();
  void ShowAdsWin();
  void ShowAdsLose();

  void Awake() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<GameManager>& t);

 private:
  void LoadScene();

  eng::Ref<eng::VirtualCamera> _uiCam;
  eng::Ref<eng::VirtualCamera> _followCam;
  eng::Ref<eng::Transform> _playerHolder;
  int _level = 1;
  int _score = 0;
};
