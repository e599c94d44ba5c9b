// The challenge table: a broken table is refused at load with the band and the field named, and the band
// of a level is the last one that starts at or below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/ChallengeBands.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"

using namespace eng;

namespace {

// Wraps a band table literal in a one-object scene, loads it through SceneLoader and checks either
// the refusal text or the band chosen for a level. LoadBands is the shared path, and its callers
// keep a Runtime in scope around it. Refusals are matched as substrings of the load message, so a
// case pins the band, the field and the value but not the whole wording.
LoadResult LoadBands(const std::string& bands) {
  const std::string text =
      R"({"objects": [{"name": "Challenge", "components": [{"type": "ChallengeBands", "bands": )" + bands + "}]}]}";
  Json data;
  std::string why;
  // This records a failure without stopping, so a typing slip in a case literal shows the parser's
  // reason beside the failed expectations.
  if (!JsonText::Parse(text, data, why)) ADD_FAILURE() << why;
  return SceneLoader::LoadSceneJson(data, "challenge.json", ".");
}

const char* kBand1 = R"({"fromLevel": 1, "waveSize": 2, "enemyInterval": 3, "obstacleDensity": 0.05,
                         "recruitDensity": 0.04, "routeNodes": 9})";

TEST(ChallengeBands, ABrokenTableIsRefusedNamingTheBandAndTheField) {
  struct Case {
    std::string bands;
    std::string says;
  };
  // With this complete band in front, the band under test gets index 1, or index 2 for the
  // repeated start level.
  const std::string b1 = kBand1;
  const std::vector<Case> cases = {
      {"[]", "bands is empty"},
      {R"([{"fromLevel": 2}])", "bands[0].fromLevel is 2: the first band must start at level 1"},
      {"[" + b1 + R"(, {"fromLevel": 5}, {"fromLevel": 5}])",
       "bands[2].fromLevel is 5, not above the band before it (5)"},
      {"[" + b1 + R"(, {"fromLevel": 3, "enemyInterval": 0}])",
       "bands[1].enemyInterval is 0, it must lie in 0.05 .. 3600"},
      {"[" + b1 + R"(, {"fromLevel": 3, "waveSize": -1}])", "bands[1].waveSize is -1"},
      {"[" + b1 + R"(, {"fromLevel": 3, "routeNodes": 1}])", "bands[1].routeNodes is 1, it must lie in 2 .. 10000"},
      {"[" + b1 + R"(, {"fromLevel": 3, "obstacleDensity": 11, "recruitDensity": 0}])",
       "bands[1].obstacleDensity is 11"},
      {R"([{"fromLevel": 1, "obstacleDensity": 0.02, "recruitDensity": 0.03}])",
       "bands[0].recruitDensity is above its obstacleDensity"},
      {R"([{"fromLevel": 1, "waveSize": "many"}])", "waveSize"},
      {R"([{"fromLevel": 1, "enemyIntervall": 2}])", "unknown field 'enemyIntervall'"},
      {R"({"fromLevel": 1})", "bands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bands);
    // A new Runtime for each case keeps objects from one load out of the next.
    Runtime rt;
    const LoadResult r = LoadBands(c.bands);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.Message().find(c.says), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find("Challenge"), std::string::npos) << r.Message();
  }
  std::string many = "[" + std::string(kBand1);
  // The start levels 2 to 32 follow kBand1's level 1, which makes 32 bands. They rise strictly, so
  // the order rule holds and only the count is wrong.
  for (int i = 2; i <= 32; ++i) many += R"(, {"fromLevel": )" + std::to_string(i) + "}";
  Runtime rt;
  EXPECT_NE(LoadBands(many + "]").Message().find("bands has 32 bands, at most 31"), std::string::npos);
}

TEST(ChallengeBands, ALevelPlaysTheLastBandThatStartsAtOrBelowIt) {
  Runtime rt;
  const LoadResult r = LoadBands("[" + std::string(kBand1) +
                                 R"(, {"fromLevel": 4, "recruitDensity": 0}, {"fromLevel": 10, "recruitDensity": 0}])");
  ASSERT_TRUE(r.ok) << r.Message();
  const ChallengeBands* bands = rt.FindObjectOfType<ChallengeBands>();
  ASSERT_TRUE(bands);
  // Pairs of level and band index on both sides of each start: 3 still plays band 0 and 4 plays
  // band 1. The largest 32-bit int stays in the last band, and level 0, below every start, falls
  // back to band 0.
  const std::vector<std::pair<int, int>> expect = {{1, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 2}, {2147483647, 2}, {0, 0}};
  for (auto [level, band] : expect) EXPECT_EQ(bands->BandIndexForLevel(level), band) << level;
}

}  // namespace
