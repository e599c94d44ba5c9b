/*
 * Keeps the figures of one run and shows them when it ends. Enemy deaths are counted as they
 * happen; Finish then reads progress, agents home and score from the crowd and GameManager,
 * updates the level's stored best and fills the labels. The _finished flag separates the two
 * stages: it stops later deaths and repeated calls from changing a result, and the game reset
 * clears it for the next run.
 */
#include "game/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/EnemyDetection.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "platform/data/Validation.h"
#include "platform/storage/SettingsStore.h"

RunRecord* RunRecord::instance = nullptr;

static eng::Registration<RunRecord> registration("RunRecord");

void RunRecord::Invitation::Reflect(eng::RecordBuilder<Invitation>& r) {
  r.Field("fromPercent", &Invitation::fromPercent).Field("text", &Invitation::text);
}

void RunRecord::Reflect(eng::TypeBuilder<RunRecord>& t) {
  t.Field("enemiesLabels", &RunRecord::enemiesLabels)
      .Field("homeLabels", &RunRecord::homeLabels)
      .Field("bestLabels", &RunRecord::bestLabels)
      .Field("roadLabels", &RunRecord::roadLabels)
      .Field("newBestMarks", &RunRecord::newBestMarks)
      .Field("invitations", &RunRecord::invitations)
      .Field("invitationLabels", &RunRecord::invitationLabels)
      .Op("Finish", &RunRecord::Finish);
}

void RunRecord::OnValidate(eng::Validation& v) {
  for (size_t i = 0; i < invitations.size(); ++i) {
    const Invitation& band = invitations[i];
    const std::string where = "invitations[" + std::to_string(i) + "]";
    // InvitationFor relies on this order: the first band at 0 and each later one strictly higher.
    // A band gets at most one error about its percent.
    if (i == 0 && band.fromPercent != 0)
      v.Error(where + ".fromPercent is " + std::to_string(band.fromPercent) +
              ": the first band must start at 0, so every run has an invitation");
    else if (band.fromPercent < 0 || band.fromPercent > 100)
      v.Error(where + ".fromPercent is " + std::to_string(band.fromPercent) + ", outside 0..100");
    else if (i > 0 && band.fromPercent <= invitations[i - 1].fromPercent)
      v.Error(where + ".fromPercent is " + std::to_string(band.fromPercent) + ", not above the band before it (" +
              std::to_string(invitations[i - 1].fromPercent) + ")");
    if (band.text.empty()) v.Error(where + ".text is empty");
  }
  for (size_t i = 0; i < invitationLabels.size(); ++i)
    if (!invitationLabels[i]) v.Error("invitationLabels[" + std::to_string(i) + "] is not set");
}

std::string RunRecord::InvitationFor(int percent) const {
  // The last band reached wins, which is why their order matters: with bands at 0, 40 and 80, 55
  // percent gives the text of the band at 40. Below every band the first one is used, and with no
  // bands the text is empty.
  const Invitation* chosen = invitations.empty() ? nullptr : &invitations.front();
  for (const Invitation& band : invitations)
    if (percent >= band.fromPercent) chosen = &band;
  return chosen ? chosen->text : std::string();
}

// Each level has its own best: level 3 is stored under "BestScore3". A change to this form would
// leave the scores already stored unread.
std::string RunRecord::BestKey(int level) { return "BestScore" + std::to_string(level); }

void RunRecord::Awake() {
  instance = this;
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { Reset(); });
  EnemyDetection::OnEnemyDied.Subscribe(GetLifetime(), [this](eng::Vec3, int) {
    // The count stops at the largest int, since going past it would overflow.
    if (!_finished && _enemiesBeaten < std::numeric_limits<int>::max()) ++_enemiesBeaten;
  });
  Reset();
}

void RunRecord::OnDestroy() {
  // A record created later may have taken this place, so only the current holder clears it.
  if (instance == this) instance = nullptr;
}

// Hides the new-best marks at once, but leaves _best and the label texts as they are until the
// next Finish.
void RunRecord::Reset() {
  _enemiesBeaten = 0;
  _agentsHome = 0;
  _roadPercent = 0;
  _newBest = false;
  _finished = false;
  for (const auto& mark : newBestMarks)
    if (mark) mark->SetActive(false);
}

void RunRecord::Finish() {
  if (_finished) return;
  _finished = true;
  _agentsHome = 0;
  _roadPercent = 0;
  // A timer of 0.456 gives 46 percent and one of 1.3 gives 100; a value that is not a number fails
  // the comparison and leaves 0.
  if (const Crawd* crowd = Crawd::instance) {
    // The road's own measure of progress; outside [0, 1] (or not a number) past either end.
    if (const PathFollower* road = crowd->follower.Get(); road && road->timer > 0.0f)
      _roadPercent = static_cast<int>(std::lround(100.0f * std::min(road->timer, 1.0f)));
    // An agent waiting to be destroyed can still stand in its row, so it is left out of the count.
    for (const auto& row : crowd->finishLine)
      _agentsHome += static_cast<int>(std::count_if(
          row.begin(), row.end(), [](const eng::Ref<eng::SceneObject>& a) { return a && !a->isDestroyPending(); }));
  }
  GameManager* gm = GameManager::instance;
  const int score = gm ? gm->ScoreAchived() : 0;
  const std::string key = BestKey(gm ? gm->ActiveLevel() : 1);
  const bool known = eng::SettingsStore::HasKey(key);
  // An edited file's negative best counts as none.
  const int stored = std::max(0, eng::SettingsStore::GetInt(key, 0));
  // An equal score is no new best. With 120 stored, 150 is written and marked, while 90 writes
  // nothing and shows 120. A level with nothing stored is written even at score 0, without a mark.
  _newBest = score > stored;
  if (_newBest || !known) eng::SettingsStore::SetInt(key, std::max(score, stored));
  _best = std::max(score, stored);
  ShowLabels();
}

void RunRecord::ShowLabels() {
  auto fill = [](const std::vector<eng::Ref<eng::Text>>& labels, int value) {
    for (const auto& label : labels)
      if (label) label->text = std::to_string(value);
  };
  fill(enemiesLabels, _enemiesBeaten);
  fill(homeLabels, _agentsHome);
  fill(bestLabels, _best);
  for (const auto& label : roadLabels)
    if (label) label->text = std::to_string(_roadPercent) + "%";
  for (const auto& mark : newBestMarks)
    if (mark) mark->SetActive(_newBest);
  // Without bands the labels keep the text they have instead of being blanked.
  if (!invitations.empty())
    for (const auto& label : invitationLabels)
      if (label) label->text = InvitationFor(_roadPercent);
}
