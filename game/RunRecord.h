#pragma once
// The run's record for the result pages: enemies beaten, agents brought home and the share of the road run
// in this attempt, and the best score ever made at this level. The best is kept in the settings store under
// "BestScore<level>" ("BestScore3" for level 3); the score itself is not saved. Counting starts over at every
// game reset and stops when the run ends (Finish). The lose page's invitation to try again fits how far the
// crowd got: a designer table of bands of the road covered.
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class RunRecord : public eng::Component {
 public:
  // The invitation for runs that covered from `fromPercent` of the road up to the next band's.
  struct Invitation {
    int fromPercent = 0;
    std::string text;
    static void Reflect(eng::RecordBuilder<Invitation>& r);
  };

  // The live record; cleared only when that object is destroyed.
  static RunRecord* instance;

  // Labels that show the numbers (several pages may show the same one).
  std::vector<eng::Ref<eng::Text>> enemiesLabels;
  std::vector<eng::Ref<eng::Text>> homeLabels;
  std::vector<eng::Ref<eng::Text>> bestLabels;
  std::vector<eng::Ref<eng::Text>> roadLabels;  // "72%"
  // Shown on a result page when this run beat the level's best.
  std::vector<eng::Ref<eng::SceneObject>> newBestMarks;
  // The bands, `fromPercent` rising from 0, and the labels that show the one the run fell in. Without bands
  // the labels keep their text.
  std::vector<Invitation> invitations;
  std::vector<eng::Ref<eng::Text>> invitationLabels;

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
  // The invitation for a run that covered `percent` of the road: the last band that starts at or under it
  // ("" without bands).
  std::string InvitationFor(int percent) const;

  void Awake() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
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
