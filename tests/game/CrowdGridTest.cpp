// The crowd's formation grid: the starting grid, recruits, deaths and the compaction pass.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/GameTestScene.h"
#include "platform/anim/TweenSystem.h"

using namespace eng;
using game_test::GameScene;

namespace {

// The expected positions below are written as multiples of this, so 0.5, 1.0 and -0.5 are one
// column, two columns and one row back.
constexpr float kD = 0.5f;  // grid pitch of the fixture (the default)
constexpr float kEps = 1e-4f;

// Fixture for grid tests that name their agents, so a whole formation can be written and compared
// as rows of strings. The map holds plain pointers and Kill leaves its entry in place, so once a
// frame has run after a kill, that name must not be looked up again.
class CrowdGrid : public GameScene {
 protected:
  std::map<std::string, SceneObject*> agents;

  void SetUp() override {
    GameScene::SetUp();
    Load(0.0f);  // no road: the crowd stands still
    frames.Run(1);
  }

  // Replaces the spawned grid with named agents at their home slots ("" is an empty slot).
  void SetGrid(const std::vector<std::vector<std::string>>& layout) {
    // The spawned agents are destroyed at once rather than at the end of the frame, so none are
    // left beside the named ones. The lists are then rebuilt by hand, past AddAgent, which leaves
    // the crowd's counters at the values of the spawned five.
    for (auto& row : crowd->bigList)
      for (auto& slot : row)
        if (slot) rt.DestroyImmediate(*slot);
    crowd->bigList.clear();
    crowd->allPlayers.clear();
    agents.clear();
    for (size_t i = 0; i < layout.size(); ++i) {
      crowd->bigList.emplace_back();
      for (size_t j = 0; j < layout[i].size(); ++j) {
        // An empty slot still takes up its column: in {"", "", "C"} the agent C stands in column
        // 2, at x = 1.0.
        if (layout[i][j].empty()) {
          crowd->bigList[i].emplace_back();
          continue;
        }
        SceneObject& a = Instantiate(AgentTemplate(), &crowd->transform());
        a.name = layout[i][j];
        // Row 0 is the front and later rows lie towards -z: row 1, column 2 is (1.0, 0, -0.5).
        a.transform().SetLocalPosition(Vec3(kD * j, 0, -kD * i));
        agents[a.name] = &a;
        crowd->bigList[i].push_back(a.ref());
        crowd->allPlayers.push_back(a.ref());
      }
    }
  }

  // The grid as names, "" for an empty slot.
  std::vector<std::vector<std::string>> Grid() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : crowd->bigList) {
      out.emplace_back();
      // Empty slots are kept, trailing ones too, so a row {"B", "C", ""} does not compare equal to
      // {"B", "C"}.
      for (const auto& slot : row) out.back().push_back(slot ? slot->name : "");
    }
    return out;
  }

  Vec3 Local(const std::string& name) { return agents.at(name)->transform().localPosition(); }
  void Kill(const std::string& name) { crowd->RemoveAgent(*agents.at(name)); }
  void ExpectAt(const std::string& name, Vec3 p) {
    const Vec3 l = Local(name);
    EXPECT_NEAR(l.x, p.x, kEps) << name;
    EXPECT_NEAR(l.y, p.y, kEps) << name;
    EXPECT_NEAR(l.z, p.z, kEps) << name;
  }
};

using Layout = std::vector<std::vector<std::string>>;

TEST_F(CrowdGrid, EveryResetSpawnsFiveAgentsInTwoRows) {
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(crowd->bigList.size(), 2u);
    ASSERT_EQ(crowd->bigList[0].size(), 3u);
    ASSERT_EQ(crowd->bigList[1].size(), 2u);
    const Vec3 expected[5] = {{0, 0, 0}, {0.5f, 0, 0}, {1.0f, 0, 0}, {0, 0, -0.5f}, {0.5f, 0, -0.5f}};
    for (int k = 0; k < 5; ++k) {
      // Rows are three wide: k = 4 gives row 1, column 1, expected at (0.5, 0, -0.5).
      const auto& slot = crowd->bigList[k / 3][k % 3];
      ASSERT_TRUE(slot);
      EXPECT_EQ(slot->transform().parent(), &crowd->transform());
      EXPECT_EQ(slot->transform().localPosition(), expected[k]);
    }
    EXPECT_EQ(crowd->allPlayers.size(), 5u);
    EXPECT_EQ(crowd->numberOfplayers, 5);
    EXPECT_EQ(crowd->currantNumberOfplayers, 5);
    EXPECT_EQ(crowd->speed, 8.0f);
    gm->Restart();
    frames.Run(1);  // the old agents go at the end of the frame
    EXPECT_EQ(LiveAgents(), 5);
  }
}

TEST_F(CrowdGrid, JitterGoesRightAndForwardWithinHalfThePitchTimesNoise) {
  // The noise has to be set before Restart, because the jitter is applied as the agents are
  // spawned. With a pitch of 0.5 and noise 2 the largest offset is 0.25 * 2 = 0.5, a whole pitch.
  crowd->noise = 2.0f;
  for (int run = 0; run < 20; ++run) {
    gm->Restart();
    for (size_t i = 0; i < crowd->bigList.size(); ++i)
      for (size_t j = 0; j < crowd->bigList[i].size(); ++j) {
        // Measured right after the reset, before a frame can run a compaction pass or a tween.
        const Vec3 off = crowd->bigList[i][j]->transform().localPosition() - Vec3(kD * j, 0, -kD * i);
        EXPECT_GE(off.x, 0.0f);
        EXPECT_LE(off.x, kD / 2 * 2.0f);
        EXPECT_GE(off.z, 0.0f);
        EXPECT_LE(off.z, kD / 2 * 2.0f);
        EXPECT_EQ(off.y, 0.0f);
      }
  }
}

TEST_F(CrowdGrid, GapInColumnBeyondTheShortLastRowIsClosedByTheRowShift) {
  SetGrid({{"A", "B", "C"}, {"D", "E", "F"}, {"G"}});
  Kill("B");
  EXPECT_EQ(Grid(), (Layout{{"A", "", "C"}, {"D", "E", "F"}, {"G"}}));  // the slot empties at once
  frames.Run(1);
  // Column 1 has E behind the gap, yet E stays: the last row, [G], does not reach column 1, so C
  // steps left instead.
  EXPECT_EQ(Grid(), (Layout{{"A", "C", ""}, {"D", "E", "F"}, {"G"}}));
  EXPECT_EQ(rt.tweens().RunningOn(agents["C"]->transform()), 1);
  EXPECT_EQ(rt.tweens().RunningOn(agents["E"]->transform()), 0);
  frames.RunSeconds(2.1);
  // The gap now sits in column 2, which [G] does not reach either, so F is not pulled forward and
  // the layout is stable.
  EXPECT_EQ(Grid(), (Layout{{"A", "C", ""}, {"D", "E", "F"}, {"G"}}));  // stays so while the last row is [G]
  ExpectAt("C", {0.5f, 0, 0});
  ExpectAt("E", {0.5f, 0, -0.5f});
  ExpectAt("G", {0, 0, -1.0f});
}

TEST_F(CrowdGrid, GapInFrontIsFilledFromBehindThenTheRowBehindShifts) {
  SetGrid({{"A", "B", "C"}, {"D", "E"}});
  Kill("A");
  frames.Run(1);
  // The last row reaches column 0, so D steps forward. That leaves a gap in front of E, which the
  // same pass closes by shifting E left.
  EXPECT_EQ(Grid(), (Layout{{"D", "B", "C"}, {"E", ""}}));
  frames.RunSeconds(2.1);
  ExpectAt("D", {0, 0, 0});
  ExpectAt("E", {0, 0, -0.5f});
  EXPECT_EQ(crowd->allPlayers.size(), 4u);
}

TEST_F(CrowdGrid, SingleRowClosesUpLeftward) {
  SetGrid({{"A", "B", "C"}});
  Kill("A");
  frames.Run(1);
  // With no row behind to draw from, both B and C move one column left in a single pass.
  EXPECT_EQ(Grid(), (Layout{{"B", "C", ""}}));
  frames.RunSeconds(2.1);
  ExpectAt("B", {0, 0, 0});
  ExpectAt("C", {0.5f, 0, 0});
}

TEST_F(CrowdGrid, SecondGapWaitsForTheNextPass) {
  // C is two columns from the front slot and a row shift moves it one column per pass, so it needs
  // two frames.
  SetGrid({{"", "", "C"}});
  frames.Run(1);
  EXPECT_EQ(Grid(), (Layout{{"", "C", ""}}));
  frames.Run(1);
  EXPECT_EQ(Grid(), (Layout{{"C", "", ""}}));
  frames.RunSeconds(2.1);
  ExpectAt("C", {0, 0, 0});  // the later tween ends last
}

TEST_F(CrowdGrid, ColumnPullMovesEveryAgentBehindTheGapOneRowForward) {
  // Here the last row is full, so column 1 is pulled forward, unlike the layout that ends in a
  // single agent.
  SetGrid({{"A", "B", "C"}, {"D", "E", "F"}, {"G", "H", "I"}});
  Kill("B");
  frames.Run(1);
  // The gap left at the back is then closed by the back row's own shift.
  EXPECT_EQ(Grid(), (Layout{{"A", "E", "C"}, {"D", "H", "F"}, {"G", "I", ""}}));
  frames.RunSeconds(2.1);
  ExpectAt("E", {0.5f, 0, 0});
  ExpectAt("H", {0.5f, 0, -0.5f});
  ExpectAt("I", {0.5f, 0, -1.0f});
}

TEST_F(CrowdGrid, EmptyRowsGoOnePerPassWhenAdjacent) {
  SetGrid({{"A", "B", "C"}, {"D", "E"}});
  for (const char* n : {"A", "B", "C", "D", "E"}) Kill(n);
  EXPECT_EQ(Grid(), (Layout{{"", "", ""}, {"", ""}}));
  frames.Run(1);
  // A pass that drops the front row leaves the empty row right behind it for the next frame, so
  // two emptied rows take two passes.
  EXPECT_EQ(Grid(), (Layout{{"", ""}}));
  frames.Run(1);
  EXPECT_TRUE(Grid().empty());
}

TEST_F(CrowdGrid, RecruitOpensANewRowBehindAFullOne) {
  SetGrid({{"A", "B", "C"}});
  SceneObject& r = Instantiate(AgentTemplate(), Vec3(4, 0, 2), QuatIdentity());
  r.name = "R";
  agents["R"] = &r;
  LogCapture log;
  crowd->AddAgent(r);
  // The message marks the opening of a new row; a recruit that joins a row with room logs nothing.
  EXPECT_EQ(log.Count("entred"), 1);
  EXPECT_EQ(Grid(), (Layout{{"A", "B", "C"}, {"R"}}));
  EXPECT_EQ(r.transform().parent(), &crowd->transform());
  EXPECT_EQ(r.transform().position(), Vec3(4, 0, 2));  // world position kept, then tweened
  EXPECT_EQ(crowd->allPlayers.back().Get(), &r);
  // Half a second in, the recruit must still be on its way; by 1.1 seconds it must have arrived.
  frames.RunSeconds(0.5);
  EXPECT_GT(Distance(Local("R"), Vec3(0, 0, -0.5f)), kEps);
  frames.RunSeconds(0.6);
  ExpectAt("R", {0, 0, -0.5f});
}

TEST_F(CrowdGrid, RecruitGoesToTheEndOfTheLastRow) {
  SetGrid({{"A", "B", "C"}, {"D"}});
  SceneObject& r = Instantiate(AgentTemplate(), Vec3(0, 0, 0), QuatIdentity());
  r.name = "R";
  agents["R"] = &r;
  LogCapture log;
  crowd->AddAgent(r);
  EXPECT_EQ(log.Count("entred"), 0);
  EXPECT_EQ(Grid(), (Layout{{"A", "B", "C"}, {"D", "R"}}));
  frames.RunSeconds(1.1);
  ExpectAt("R", {0.5f, 0, -0.5f});
}

TEST_F(CrowdGrid, RecruitsAfterResetFillTheSecondRowThenOpenAThird) {
  // This starts from the reset's own rows of three and two, so the counters match the grid: the
  // first recruit takes the last place in row 1, the second opens row 2, and five become seven.
  std::vector<SceneObject*> recruits;
  for (int k = 0; k < 2; ++k) {
    SceneObject& r = Instantiate(AgentTemplate(), Vec3(0, 0, 0), QuatIdentity());
    crowd->AddAgent(r);
    recruits.push_back(&r);
  }
  ASSERT_EQ(crowd->bigList.size(), 3u);
  EXPECT_EQ(crowd->bigList[1][2].Get(), recruits[0]);
  EXPECT_EQ(crowd->bigList[2][0].Get(), recruits[1]);
  EXPECT_EQ(crowd->numberOfplayers, 7);
  EXPECT_EQ(crowd->currantNumberOfplayers, 7);
  EXPECT_EQ(crowd->allPlayers.size(), 7u);
}

TEST_F(CrowdGrid, RecruitIntoAnEmptiedGridOpensTheFrontRow) {
  SetGrid({{"A"}});
  Kill("A");
  // Killing A empties its slot but leaves the row; the pass in this frame removes it.
  frames.Run(1);
  ASSERT_TRUE(crowd->bigList.empty());
  SceneObject& r = Instantiate(AgentTemplate(), Vec3(3, 0, 3), QuatIdentity());
  r.name = "R";
  agents["R"] = &r;
  crowd->AddAgent(r);
  EXPECT_EQ(Grid(), (Layout{{"R"}}));
  frames.RunSeconds(1.1);
  ExpectAt("R", {0, 0, 0});
}

TEST_F(CrowdGrid, RemovingAnAgentOutsideTheGridDestroysNothing) {
  SetGrid({{"A", "B"}});
  SceneObject& stranger = Instantiate(AgentTemplate(), Vec3(0, 0, 0), QuatIdentity());
  // The stranger is listed but has no grid slot, so removal takes it off the list, from three to
  // two, and leaves the object alive.
  crowd->allPlayers.push_back(stranger.ref());
  // Read rather than written as 2, since SetGrid does not touch this counter.
  const int before = crowd->numberOfplayers;
  crowd->RemoveAgent(stranger);
  frames.Run(1);
  EXPECT_FALSE(stranger.isDestroyed());
  EXPECT_EQ(crowd->allPlayers.size(), 2u);
  EXPECT_EQ(Grid(), (Layout{{"A", "B"}}));
  // A death does not change the placement counters.
  Ref<SceneObject> a = agents["A"]->ref();
  Kill("A");
  frames.Run(1);
  // The reference turns null once the object is destroyed, so it can be tested where the raw
  // pointer could not.
  EXPECT_FALSE(a);
  EXPECT_EQ(crowd->numberOfplayers, before);
}

TEST_F(CrowdGrid, ResetDestroysFinishLineAgentsWithTheRest) {
  SceneObject& anchor = Find("/Game/Finish/Anchor");
  SceneObject& first = *crowd->bigList[0][0];
  Ref<SceneObject> firstRef = first.ref();
  // The finisher moves under the anchor but keeps its grid slot, so the reset has to destroy an
  // agent that is no longer the crowd's child.
  crowd->FinishLine(first, anchor.transform());
  ASSERT_EQ(first.transform().parent(), &anchor.transform());
  gm->NextLevel();
  EXPECT_TRUE(crowd->finishLine.empty());
  EXPECT_TRUE(crowd->isfinish);
  // Destruction takes effect at the end of the frame; until then the old agents would still be
  // counted.
  frames.Run(1);
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(LiveAgents(), 5);
  EXPECT_EQ(anchor.transform().childCount(), 0);
}

}  // namespace
