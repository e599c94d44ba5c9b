// The run's record in the default game: the result pages of seeded levels, won by the bot and lost by a
// crowd left alone, show the enemies that died in that attempt, the agents standing past the finish, the
// share of the road run and the invitation that fits it (lose page) and the level's best score, which the
// settings store keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "combat/EnemyDetection.h"
#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/RunRecord.h"
#include "game/UiManager.h"
#include "paths/PathFollower.h"
#include "platform/core/Lifetime.h"

namespace eng::test {
namespace {

std::string Label(Runtime& rt, const std::string& path) {
  const SceneObject* o = rt.Find(path);
  const Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no label at " + path + ">";
}

void PlayAndCheckResultPages(uint64_t seed, bool autoplay, int levels, int& wins, int& losses) {
  Session session(seed, autoplay, levels);
  Lifetime life = MakeLifetime();
  int died = 0;
  GameManager::OnGameReset.Subscribe(life, [&] { died = 0; });
  EnemyDetection::OnEnemyDied.Subscribe(life, [&](Vec3, int) { ++died; });
  std::map<int, int> bestSoFar;
  PageType shown = PageType::Start;
  session.Play(900.0, [&](Runtime& rt) {
    const UiManager* ui = UiManager::instance;
    GameManager* gm = GameManager::instance;
    if (!ui || !gm || ui->pageType == shown) return;
    shown = ui->pageType;
    if (shown != PageType::Win && shown != PageType::Lose) return;
    const bool won = shown == PageType::Win;
    const std::string page = won ? "/Canvas/Win" : "/Canvas/Lose";
    const int level = gm->ActiveLevel(), score = gm->ScoreAchived();
    SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level) + (won ? " won" : " lost"));
    (won ? wins : losses)++;
    EXPECT_EQ(Label(rt, page + "/Record/Enemies/Value"), std::to_string(died));
    int standing = 0;
    for (const auto& a : Crawd::instance->allPlayers) standing += a && !a->isDestroyPending();
    const int home = std::stoi(Label(rt, page + "/Record/Home/Value"));
    if (won) {
      EXPECT_GT(home, 0);
      EXPECT_LE(home, standing);
    } else {
      EXPECT_EQ(home, 0);
      // How far the crowd got, as the road measures it.
      const float run = Crawd::instance->follower->timer;
      const int percent = static_cast<int>(std::lround(100.0f * run));
      EXPECT_EQ(Label(rt, page + "/Record/Road/Value"), std::to_string(percent) + "%");
      // The invitation to try again is the designer's band for that share.
      ASSERT_NE(RunRecord::instance, nullptr);
      ASSERT_GE(RunRecord::instance->invitations.size(), 3u);
      EXPECT_EQ(Label(rt, page + "/Invite"), RunRecord::instance->InvitationFor(percent));
      EXPECT_GT(run, 0.0f);
      EXPECT_LT(run, 1.0f);
    }
    const bool beaten = bestSoFar.count(level) == 0 ? score > 0 : score > bestSoFar[level];
    bestSoFar[level] = std::max(bestSoFar.count(level) ? bestSoFar[level] : 0, score);
    EXPECT_EQ(Label(rt, page + "/Record/Best/Value"), std::to_string(bestSoFar[level]));
    EXPECT_EQ(SettingsStore::GetInt("BestScore" + std::to_string(level), -1), bestSoFar[level]);
    EXPECT_EQ(rt.Find(page + "/NewBest")->activeSelf(), beaten);
  });
}

TEST(DefaultGameRecord, ResultPagesShowTheAttemptsEnemiesTheAgentsHomeAndTheLevelsBest) {
  int wins = 0, losses = 0;
  PlayAndCheckResultPages(1, true, 3, wins, losses);
  PlayAndCheckResultPages(2, false, 3, wins, losses);
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 1) << "a lost level played again is what tests an unbeaten best";
}

}  // namespace
}  // namespace eng::test
