// The run's record: enemies beaten counted from the start of each attempt, frozen when it ends, and the
// best score kept per level in the settings store, a "new best" shown only when it is beaten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/EnemyDetection.h"
#include "game/GameManager.h"
#include "game/RunRecord.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"

using namespace eng;

namespace {

struct RecordFixture : ::testing::Test {
  Runtime rt;
  GameManager* gm = nullptr;
  RunRecord* record = nullptr;
  Text* enemies = nullptr;
  Text* home = nullptr;
  Text* best = nullptr;
  SceneObject* mark = nullptr;

  void SetUp() override {
    SettingsStore::UseMemory();
    gm = &rt.CreateObject("GameManager").AddComponent<GameManager>();
    SceneObject& page = rt.CreateObject("Win");
    enemies = &rt.CreateObject("Enemies", &page.transform()).AddComponent<Text>();
    home = &rt.CreateObject("Home", &page.transform()).AddComponent<Text>();
    best = &rt.CreateObject("Best", &page.transform()).AddComponent<Text>();
    mark = &rt.CreateObject("NewBest", &page.transform());
    SceneObject& holder = rt.CreateObject("Record");
    record = &holder.AddComponent<RunRecord>();
    record->enemiesLabels.push_back(Ref<Text>(enemies));
    record->homeLabels.push_back(Ref<Text>(home));
    record->bestLabels.push_back(Ref<Text>(best));
    record->newBestMarks.push_back(mark->ref());
  }

  // One attempt at `level`: `kills` enemies die, the score ends at `score`, the run ends.
  void Attempt(int level, int kills, int score) {
    gm->SetActiveLevel(level);
    gm->Restart();
    EXPECT_FALSE(mark->activeSelf()) << "a new attempt starts without the mark";
    for (int i = 0; i < kills; ++i) EnemyDetection::OnEnemyDied.Invoke(Vec3(0.0f), 1);
    gm->SetScoreAchived(score);
    record->Finish();
  }
};

TEST_F(RecordFixture, TheBestScoreIsKeptPerLevelAndOnlyABetterOneIsNew) {
  struct Step {
    int level, kills, score;
    int best;
    bool isNew;
  };
  const Step steps[] = {{1, 5, 5, 5, true},     // the first attempt at a level sets its best
                        {1, 3, 3, 5, false},    // a worse one leaves it
                        {1, 5, 5, 5, false},    // so does an equal one
                        {1, 9, 12, 12, true},   // a better one replaces it (the score need not be the kills)
                        {2, 2, 2, 2, true},     // another level has a best of its own
                        {1, 0, 0, 12, false}};  // and level 1's is still there
  for (const Step& s : steps) {
    SCOPED_TRACE("level " + std::to_string(s.level) + " score " + std::to_string(s.score));
    Attempt(s.level, s.kills, s.score);
    EXPECT_EQ(record->enemiesBeaten(), s.kills);
    EXPECT_EQ(enemies->text, std::to_string(s.kills));
    EXPECT_EQ(best->text, std::to_string(s.best));
    EXPECT_EQ(record->newBest(), s.isNew);
    EXPECT_EQ(mark->activeSelf(), s.isNew);
    EXPECT_EQ(SettingsStore::GetInt(RunRecord::BestKey(s.level), -1), s.best);
    EXPECT_EQ(home->text, "0") << "no crowd, nobody home";
    EXPECT_EQ(record->roadPercent(), 0) << "no crowd, no road run";
  }
  EXPECT_EQ(RunRecord::BestKey(3), "BestScore3");
  // The score itself is not saved: only the level and the bests are.
  for (const std::string& key : SettingsStore::Keys())
    EXPECT_TRUE(key == "Level" || key.rfind("BestScore", 0) == 0) << key;
}

TEST_F(RecordFixture, AnAttemptsRecordIsSettledOnceAndAZeroScoreIsNoNewBest) {
  Attempt(4, 2, 2);
  // Deaths after the end (bodies still falling) and a second call change nothing.
  EnemyDetection::OnEnemyDied.Invoke(Vec3(0.0f), 1);
  gm->SetScoreAchived(50);
  record->Finish();
  EXPECT_EQ(record->enemiesBeaten(), 2);
  EXPECT_EQ(best->text, "2");
  EXPECT_EQ(SettingsStore::GetInt(RunRecord::BestKey(4)), 2);
  // A first attempt at a level that scores nothing records 0 without boasting.
  Attempt(5, 0, 0);
  EXPECT_FALSE(record->newBest());
  EXPECT_TRUE(SettingsStore::HasKey(RunRecord::BestKey(5)));
  EXPECT_EQ(best->text, "0");
}

TEST_F(RecordFixture, ANegativeStoredBestCountsAsNone) {
  SettingsStore::SetInt(RunRecord::BestKey(6), -40);
  Attempt(6, 1, 1);
  EXPECT_TRUE(record->newBest());
  EXPECT_EQ(best->text, "1");
  EXPECT_EQ(SettingsStore::GetInt(RunRecord::BestKey(6)), 1);
}

// The lose page's invitation fits the share of the road covered: each band holds from its own percentage up
// to the next band's, and its label shows it once the run ends.
TEST_F(RecordFixture, TheInvitationFitsTheShareOfTheRoadCovered) {
  Text* invite = &rt.CreateObject("Invite").AddComponent<Text>();
  invite->text = "kept";
  record->invitationLabels.push_back(Ref<Text>(invite));
  Attempt(1, 0, 0);
  EXPECT_EQ(invite->text, "kept") << "without bands the label keeps its text";

  record->invitations = {{0, "SHORT"}, {40, "HALFWAY"}, {75, "CLOSE"}};
  const struct {
    int percent;
    const char* text;
  } shares[] = {{0, "SHORT"},  {1, "SHORT"},  {39, "SHORT"},  {40, "HALFWAY"}, {74, "HALFWAY"},
                {75, "CLOSE"}, {99, "CLOSE"}, {100, "CLOSE"}, {-5, "SHORT"}};
  for (const auto& share : shares) EXPECT_EQ(record->InvitationFor(share.percent), share.text) << share.percent;
  Attempt(1, 0, 0);
  EXPECT_EQ(invite->text, "SHORT") << "no crowd, no road run";
}

TEST_F(RecordFixture, ABrokenInvitationTableNamesTheBand) {
  const struct {
    std::vector<RunRecord::Invitation> bands;
    const char* error;  // "" when the table is sound
  } tables[] = {
      {{{0, "GO"}, {50, "MORE"}}, ""},
      {{}, ""},
      {{{10, "GO"}}, "invitations[0].fromPercent is 10"},
      {{{0, "GO"}, {50, "A"}, {50, "B"}}, "invitations[2].fromPercent is 50, not above"},
      {{{0, "GO"}, {30, "A"}, {20, "B"}}, "invitations[2].fromPercent is 20, not above"},
      {{{0, "GO"}, {101, "A"}}, "invitations[1].fromPercent is 101, outside 0..100"},
      {{{0, "GO"}, {60, ""}}, "invitations[1].text is empty"},
  };
  for (const auto& table : tables) {
    record->invitations = table.bands;
    Validation v;
    record->OnValidate(v);
    const std::string errors = ::testing::PrintToString(v.errors);
    if (std::string(table.error).empty())
      EXPECT_TRUE(v.ok()) << errors;
    else
      EXPECT_NE(errors.find(table.error), std::string::npos) << errors;
  }
}

}  // namespace
