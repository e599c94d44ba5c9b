#pragma once
// The run's record for the result pages: enemies beaten, agents brought home and the share of the road run
// in this attempt, and the best score ever made at this level. The best is kept in the settings store under
// "BestScore<level>"
// ("BestScore3" for level 3); the score itself is not saved. Counting starts over at every game reset and
// stops when the run ends (Finish).
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class RunRecord : public eng::Component {
 public:
  // The live record; cleared only when that object is destroyed.
  static RunRecord* instance;

  // Labels that show the numbers (several pages may show the same one).
  std::vector<eng::Ref<eng::Text>> enemiesLabels;
  std::vector<eng::Ref<eng::Text>> homeLabels;
  std::vector<eng::Ref<eng::Text>> bestLabels;
  std::vector<eng::Ref<eng::Text>> roadLabels;  // "72%"
  // Shown on a result page when this run beat the level's best.
  std::vector<eng::Ref<eng::SceneObject>> newBestMarks;

  int enemiesBeaten() const { return _enemiesBeaten; }
  int agentsHome() const { return _agentsHome; }
  int best() const { return _best; }
  int roadPercent() const { return _roadPercent; }
  bool newBest() const { return _newBest; }
  bool finished() const { return _finished; }

  // The run is over, won or lost: counts the crowd that crossed the finish and still stands, measures how
  // far along the road it got, keeps the score as the level's best when it beats it, and fills the labels.
  // Only the first call of a run counts.
  void Finish();
  // The settings key of a level's best score.
  static std::string BestKey(int level);

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(eng::TypeBuilder<RunRecord>& t);

 private:
  void Reset();
  void ShowLabels();

  int _enemiesBeaten = 0;
  int _agentsHome = 0;
  int _best = 0;
  int _roadPercent = 0;
  bool _newBest = false;
  bool _finished = false;
};
