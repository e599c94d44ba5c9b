// Path decorators driven by designer data: the road's dressing, the trailer and the one-off placers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "paths/LockToPath.h"
#include "paths/MagneticToPath.h"
#include "paths/ObjectInPath.h"
#include "paths/PathFollower.h"
#include "paths/PathReload.h"
#include "paths/PathTestUtil.h"
#include "paths/RandomObjectInPath.h"
#include "paths/SuivPathFollower.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using eng::Quat;
using eng::SceneObject;
using eng::Vec3;
using pathtest::Near;
using Mode = ModeSeriaExtra;

namespace {

// Assigns three evenly spaced anchors on the z axis as an open path and builds it. PathCreated
// notifies its listeners before it returns, so a subscribed decorator has already placed its
// objects when this function ends, and callers read them without running a frame.
void BuildStraight(PathReload& road, float length) {
  const std::vector<Vec3> points{Vec3(0, 0, 0), Vec3(0, 0, length / 2), Vec3(0, 0, length)};
  road.bezierPath = std::make_shared<BezierPath>(std::span<const Vec3>(points), false, PathSpace::xyz);
  road.PathCreated();
}

// The road in decorated.json (width 4) dressed by its RandomObjectInPath (offset 0.5 up).
class Dressing : public ::testing::Test {
 protected:
  static constexpr float kWidth = 4.0f;
  const Vec3 kOffset{0.0f, 0.5f, 0.0f};

  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  eng::LoadResult loaded;
  PathReload* road = nullptr;
  RandomObjectInPath* decor = nullptr;

  void SetUp() override {
    // Seeded before loading so that the random placements repeat from run to run; checks such as
    // more than one side being used depend on the values drawn.
    eng::Random::InitState(11);
    loaded = eng::SceneLoader::LoadSceneFile(eng::test::SourcePath("tests/paths/fixtures/decorated.json"));
    ASSERT_TRUE(loaded.ok) << loaded.Message();
    road = rt.Find("/Road")->GetComponent<PathReload>();
    decor = rt.Find("/Decor")->GetComponent<RandomObjectInPath>();
    ASSERT_TRUE(road && decor);
    frames.Run(1);  // start-ups: the decorator now listens to the road's builds
  }

  // Keeps only the kind of dressing a test looks at.
  void OnlySeries(Mode mode, float densite, float paddingStart = 0.0f, float paddingEnd = 0.0f) {
    decor->randomObjects.clear();
    decor->randomObjectsSeriaMix.randomObjectBases.clear();
    // The reference edits the component's own entry and takes effect at the next build, so a test
    // calls this before BuildStraight.
    auto& s = decor->randomObjectsSeria.at(0);
    s.modeSeriaExtra = mode;
    s.densite = densite;
    s.paddingStart = paddingStart;
    s.paddingEnd = paddingEnd;
  }
  void OnlyMix() {
    decor->randomObjects.clear();
    decor->randomObjectsSeria.clear();
  }

  std::vector<SceneObject*> Placed() const {
    std::vector<SceneObject*> out;
    for (const auto& r : decor->allGameObjects)
      if (r) out.push_back(r.Get());
    return out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (SceneObject* o : Placed()) names.push_back(o->name);
    return names;
  }
  // Pose of object i of a series before its pattern: on the road at distance d, rolled a quarter turn.
  Quat BaseRotation(float d) const {
    // The roll is multiplied on the right, so it turns about the object's own forward axis. On the
    // straight test road the path rotation's up is world +x; the quarter turn makes that direction
    // the object's right and leaves its up at world +y.
    return road->path()->GetRotationAtDistance(d, EndOfPathInstruction::Stop) * eng::Euler(0, 0, 90);
  }
  Vec3 BasePosition(float d) const { return road->path()->GetPointAtDistance(d, EndOfPathInstruction::Stop) + kOffset; }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// RandomObjectInPath

TEST_F(Dressing, SeriesIsEvenlySpacedBetweenItsMargins) {
  // The margins leave 80 of the 100 units. At 5 per 100 units that makes 4 objects, 80 / 4 = 20
  // apart, starting at the first margin: 10, 30, 50, 70. The last slot ends at 90, so nothing
  // stands on the end margin.
  OnlySeries(Mode::statics, 5.0f, 10.0f, 10.0f);
  BuildStraight(*road, 100.0f);
  const auto crates = Placed();
  ASSERT_EQ(crates.size(), 4u);
  const float expected[] = {10, 30, 50, 70};
  for (size_t i = 0; i < crates.size(); ++i) {
    SceneObject& c = *crates[i];
    EXPECT_EQ(c.name, "Crate");
    EXPECT_TRUE(c.activeSelf());  // the template is inactive; placed copies are switched on
    EXPECT_EQ(c.transform().parent(), &decor->transform());
    EXPECT_TRUE(Near(c.transform().position(), Vec3(0, 0.5f, expected[i]), 1e-4f)) << i;
    EXPECT_LT(eng::Angle(c.transform().rotation(), BaseRotation(expected[i])), 0.01f);
    // On a flat road the placed object stands upright with its right to the road's right.
    EXPECT_TRUE(Near(c.transform().up(), Vec3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(Near(c.transform().right(), Vec3(1, 0, 0), 1e-5f));
    // Every path user in the copy works on the decorated road.
    auto* marker = c.GetComponentInChildren<ObjectInPath>(true);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->pathV.Get(), road);
  }
}

TEST_F(Dressing, ScatterPlacesTheDensityRoundedUpWithinTheSpread) {
  decor->randomObjectsSeria.clear();
  decor->randomObjectsSeriaMix.randomObjectBases.clear();
  BuildStraight(*road, 250.0f);
  const auto coins = Placed();
  ASSERT_EQ(coins.size(), 3u);  // ceil(250 * 1 / 100)
  // With width 4 the sideways limit is 0.3 * 4 + 0.5 = 1.7 on either side of the centre line. The
  // heights below add the decorator's offset of 0.5 to the range 0.2 to 1.5, giving 0.7 to 2.0.
  const float spread = 0.3f * kWidth + 0.5f;
  std::vector<float> sideways;
  for (SceneObject* c : coins) {
    const Vec3 p = c->transform().position();
    EXPECT_LE(std::fabs(p.x), spread + 1e-5f);
    EXPECT_GE(p.y, 0.5f + 0.2f - 1e-5f);
    EXPECT_LE(p.y, 0.5f + 1.5f + 1e-5f);
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LE(p.z, 250.0f);
    EXPECT_TRUE(Near(c->transform().up(), Vec3(0, 1, 0), 1e-5f));
    sideways.push_back(p.x);
  }
  EXPECT_FALSE(sideways[0] == sideways[1] && sideways[1] == sideways[2]);
}

TEST_F(Dressing, MixedSeriesRotatesTemplatesByDensityAndGroupsTheirPatterns) {
  OnlyMix();
  BuildStraight(*road, 200.0f);  // ceil(4 * 200 / 100) = 8 objects, 25 apart
  // The expected order follows a running weight per template. Weights start at the density shares,
  // 0.75 and 0.25; the largest is placed, a tie goes to the earlier entry, and each entry not
  // placed gains its share. The pairs go 0.75/0.25 Tree, 0.75/0.5 Tree, 0.75/0.75 Tree, 0.75/1.0
  // Coin, then 1.5/1.0 Tree, and the pattern repeats.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tree", "Tree", "Tree", "Coin", "Tree", "Tree", "Tree", "Coin"}));
  const auto objects = Placed();
  for (size_t i = 0; i < objects.size(); ++i) {
    const Vec3 p = objects[i]->transform().position();
    EXPECT_NEAR(p.z, 25.0f * i, 1e-3f) << i;
    // Trees stay on the floor; coins go to the ceiling of the path's square.
    EXPECT_NEAR(p.y, objects[i]->name == "Tree" ? 0.5f : 0.5f + 2 * kWidth, 1e-4f) << i;
  }
}

TEST_F(Dressing, MixedSeriesWeightsCarryOverToTheNextBuild) {
  OnlyMix();
  BuildStraight(*road, 50.0f);  // two objects
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tree", "Tree"}));
  ASSERT_TRUE(decor->tmpRandomModeSeriaDensites.has_value());
  EXPECT_EQ(*decor->tmpRandomModeSeriaDensites, (std::vector<float>{0.75f, 0.75f}));
  // The next level goes on with the same rotation, where a fresh decorator would place two trees again.
  BuildStraight(*road, 50.0f);
  // From the stored 0.75/0.75 the tie goes to Tree, then the coin has risen to 1.0 and is next.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tree", "Coin"}));
  // A different set of templates starts the weights afresh.
  decor->randomObjectsSeriaMix.randomObjectBases.push_back(decor->randomObjectsSeriaMix.randomObjectBases[0]);
  BuildStraight(*road, 50.0f);  // densities 3, 1, 3: ceil(7 * 50 / 100) = 4 objects
  // Fresh weights 3/7, 1/7, 3/7: the two tree entries take turns while the coin's weight climbs.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tree", "Tree", "Tree", "Tree"}));
  // In sevenths the weights start at 3, 1, 3 and go to 3, 2, 6, then 6, 3, 6, then 6, 4, 9 and end
  // at 9, 5, 9. The size check comes first because the lines below index three entries.
  ASSERT_EQ(decor->tmpRandomModeSeriaDensites->size(), 3u);
  const std::vector<float>& w = *decor->tmpRandomModeSeriaDensites;
  EXPECT_NEAR(w[0], 9.0f / 7.0f, 1e-5f);
  EXPECT_NEAR(w[1], 5.0f / 7.0f, 1e-5f);
  EXPECT_NEAR(w[2], 9.0f / 7.0f, 1e-5f);
}

TEST_F(Dressing, FixedPatternsMoveOntoTheSquareAroundTheRoad) {
  struct Case {
    Mode mode;
    float right, up;  // offset in path widths along the object's own right and up
    float roll;
  };
  // The patterns use a square two widths on a side, with the road in the middle of its floor:
  // center is one width up, up is the ceiling, right and left are the walls. The wall rolls have
  // the opposite sign to those in the square patterns' table, so neither table can stand in for
  // the other.
  const Case cases[] = {
      {Mode::statics, 0, 0, 0}, {Mode::down, 0, 0, 0},   {Mode::center, 0, 1, 0},    {Mode::up, 0, 2, -180},
      {Mode::right, 1, 1, -90}, {Mode::left, -1, 1, -270},
  };
  for (const Case& c : cases) {
    OnlySeries(c.mode, 3.0f);
    BuildStraight(*road, 100.0f);  // three objects at 0, 33.3 and 66.7
    const auto objects = Placed();
    ASSERT_EQ(objects.size(), 3u);
    for (size_t i = 0; i < objects.size(); ++i) {
      const float d = 100.0f / 3.0f * i;
      const Quat base = BaseRotation(d);
      // Shifts run along the unrolled base axes; the pattern's roll is applied to the rotation
      // alone. For right at d = 0 this gives (4, 4.5, 0): one width of 4 each way, with the
      // offset's 0.5 on the height.
      const Vec3 expected = BasePosition(d) + base * Vec3(1, 0, 0) * (c.right * kWidth) + base * Vec3(0, 1, 0) * (c.up * kWidth);
      SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " object " << i);
      EXPECT_TRUE(Near(objects[i]->transform().position(), expected, 1e-4f));
      EXPECT_LT(eng::Angle(objects[i]->transform().rotation(), base * eng::Euler(0, 0, c.roll)), 0.01f);
    }
  }
}

TEST_F(Dressing, SquarePatternsPutRunsOfObjectsOnOneSideEach) {
  struct Side {
    float right, up, roll;
  };
  const Side sides[] = {{0, 0, 0}, {1, 1, 90}, {0, 2, 180}, {-1, 1, 270}};
  for (const auto& [mode, run] : {std::pair{Mode::square, 1}, std::pair{Mode::squareX2, 2}, std::pair{Mode::squareX4, 4},
                                  std::pair{Mode::squareX6, 6}}) {
    OnlySeries(mode, 20.0f);
    BuildStraight(*road, 100.0f);  // 20 objects, 5 apart
    const auto objects = Placed();
    ASSERT_EQ(objects.size(), 20u);
    std::vector<int> chosen;
    for (size_t i = 0; i < objects.size(); ++i) {
      const float d = 5.0f * i;
      const Quat base = BaseRotation(d);
      // Position and rotation must both match a side. The four places are at least 5.6 units
      // apart, far beyond the tolerance, so no more than one can match.
      int found = -1;
      for (int s = 0; s < 4; ++s) {
        const Vec3 p = BasePosition(d) + base * Vec3(1, 0, 0) * (sides[s].right * kWidth) +
                       base * Vec3(0, 1, 0) * (sides[s].up * kWidth);
        if (Near(objects[i]->transform().position(), p, 1e-3f) &&
            eng::Angle(objects[i]->transform().rotation(), base * eng::Euler(0, 0, sides[s].roll)) < 0.05f)
          found = s;
      }
      ASSERT_GE(found, 0) << "mode " << int(mode) << " object " << i << " is on no side";
      chosen.push_back(found);
    }
    // i - i % run is the first object of i's run: with runs of 6, object 14 is compared with
    // object 12. Neighbouring runs may draw the same side, and the last run of 6 is cut to objects
    // 18 and 19.
    for (size_t i = 0; i < chosen.size(); ++i)
      EXPECT_EQ(chosen[i], chosen[i - i % run]) << "mode " << int(mode) << " object " << i << " left its run";
    EXPECT_GT(std::set<int>(chosen.begin(), chosen.end()).size(), 1u) << "mode " << int(mode);
  }
}

TEST_F(Dressing, RandomRunsShareAShiftAndLeaveTheFirstRunInPlace) {
  for (const auto& [mode, f] : {std::pair{Mode::randomX4, 4}, std::pair{Mode::randomX6, 6}}) {
    OnlySeries(mode, 30.0f);
    BuildStraight(*road, 100.0f);  // 30 objects
    const auto objects = Placed();
    ASSERT_EQ(objects.size(), 30u);
    std::vector<float> shifts;
    for (SceneObject* o : objects) {
      const Vec3 p = o->transform().position();
      EXPECT_NEAR(p.y, 0.5f, 1e-5f);  // sideways only
      EXPECT_LE(std::fabs(p.x), kWidth + 1e-5f);
      shifts.push_back(p.x);
    }
    for (int i = 0; i < f; ++i) EXPECT_EQ(shifts[i], 0.0f) << "mode " << int(mode) << " object " << i;
    // Later runs hold f - 1 or f objects (the last run may be cut short).
    int runStart = f;
    // Runs are recognised by exactly equal shifts. Each pass moves runEnd to the first different
    // value, so with f = 4 a run from 4 ends at 7 or 8. Two neighbouring runs with the same draw
    // would merge and fail the length check.
    while (runStart < 30) {
      int runEnd = runStart + 1;
      while (runEnd < 30 && shifts[runEnd] == shifts[runStart]) ++runEnd;
      if (runEnd < 30) {
        EXPECT_TRUE(runEnd - runStart == f - 1 || runEnd - runStart == f) << "run at " << runStart;
      }
      EXPECT_NE(shifts[runStart], 0.0f);
      runStart = runEnd;
    }
  }
}

TEST_F(Dressing, RandomAndNoiseShiftOnlySideways) {
  struct Case {
    Mode mode;
    float limit;
  };
  // With width 4, random may shift by up to 4 and the noise modes by up to 2, with 0.05 allowed on
  // top.
  for (const Case c : {Case{Mode::random, kWidth}, Case{Mode::noiseX2, kWidth / 2}, Case{Mode::noiseX4, kWidth / 2},
                       Case{Mode::noiseX6, kWidth / 2}}) {
    OnlySeries(c.mode, 12.0f);
    BuildStraight(*road, 100.0f);
    const auto objects = Placed();
    ASSERT_EQ(objects.size(), 12u);
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < objects.size(); ++i) {
      const Vec3 p = objects[i]->transform().position();
      const float d = 100.0f / 12.0f * i;
      EXPECT_NEAR(p.y, 0.5f, 1e-5f);
      EXPECT_NEAR(p.z, d, 1e-3f);
      EXPECT_LE(std::fabs(p.x), c.limit + 0.05f) << "mode " << int(c.mode);
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    EXPECT_GT(hi - lo, 0.01f) << "mode " << int(c.mode);
  }
}

TEST_F(Dressing, EachBuildReplacesThePreviousObjects) {
  BuildStraight(*road, 100.0f);
  const std::vector<eng::Ref<SceneObject>> first = decor->allGameObjects;
  ASSERT_FALSE(first.empty());
  BuildStraight(*road, 100.0f);
  // The checks wait a frame so that destruction requested during the build can finish; comparing
  // the child count with the list then catches old copies still parented to the decorator.
  frames.Run(1);
  for (const auto& r : first) EXPECT_FALSE(r);
  EXPECT_EQ(static_cast<size_t>(decor->transform().childCount()), decor->allGameObjects.size());
  for (const auto& r : decor->allGameObjects) EXPECT_TRUE(r);
}

TEST_F(Dressing, SeriesWithNoRoomPlaceNothing) {
  // The two margins add up to 120 on a road of 100, leaving -20, and the mix starts at 100,
  // leaving nothing. The scatter list is cleared because it would still place coins. Having no
  // room is an ordinary case, so no error may be logged.
  decor->randomObjectsSeria[0].paddingStart = 60.0f;
  decor->randomObjectsSeria[0].paddingEnd = 60.0f;
  decor->randomObjectsSeriaMix.paddingStart = 100.0f;
  decor->randomObjects.clear();
  eng::LogCapture log;
  BuildStraight(*road, 100.0f);
  EXPECT_TRUE(Placed().empty());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST(DressingSetup, MissingTemplatesAreRefusedByValidationAndSkippedWhenBuilt) {
  eng::Runtime rt;
  const eng::Json bad = eng::Json::parse(R"({ "scene": "Bad", "objects": [
      { "name": "Road", "components": [ { "type": "PathReload", "createOnStart": false } ] },
      { "name": "Decor", "components": [ { "type": "RandomObjectInPath", "pathV": "/Road",
          "randomObjectsSeria": [ { "name": "nothing", "densite": 5 } ] } ] } ] })");
  const eng::LoadResult loaded = eng::SceneLoader::LoadSceneJson(bad, "bad.json", ".");
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.Message().find("randomObjectsSeria[0] has no gameObject template"), std::string::npos) << loaded.Message();

  // Built in code past validation: the entry is reported and skipped.
  SceneObject& roadObject = rt.CreateObject("Road");
  PathReload& road = roadObject.AddComponent<PathReload>();
  road.createOnStart = false;
  SceneObject& decorObject = rt.CreateObject("Decor");
  auto& decor = decorObject.AddComponent<RandomObjectInPath>();
  decor.pathV = &road;
  // A default entry carries no template. Its density would ask for 5 objects on this road, yet a
  // single error is expected: one per entry, not one per object.
  decor.randomObjectsSeria.push_back(RandomObjectInPath::RandomObjectModeSeria{});
  decor.randomObjectsSeria[0].densite = 5.0f;
  eng::test::FrameDriver frames{rt};
  // The decorator subscribes to the road during this frame; a build before it would go unheard and
  // no error would be logged.
  frames.Run(1);
  eng::LogCapture log;
  BuildStraight(road, 100.0f);
  EXPECT_TRUE(decor.allGameObjects.empty());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

TEST(DressingSetup, FindsTheRoadAndWaitsForItsNextBuild) {
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  SceneObject& coin = rt.CreateDormantObject("Coin");
  SceneObject& roadObject = rt.CreateObject("Road");
  PathReload& road = roadObject.AddComponent<PathReload>();
  road.createOnStart = false;
  BuildStraight(road, 100.0f);  // already built when the decorator starts
  SceneObject& decorObject = rt.CreateObject("Decor");
  auto& decor = decorObject.AddComponent<RandomObjectInPath>();
  RandomObjectInPath::RandomObject entry;
  entry.gameObject = &coin;
  entry.densite = 2.0f;
  decor.randomObjects.push_back(entry);
  frames.Run(1);
  // pathV was left unset, so the start-up search found the road. The earlier build is not dressed
  // in hindsight; the next one gives 2 * 100 / 100 = 2 coins.
  EXPECT_EQ(decor.pathV.Get(), &road);
  EXPECT_TRUE(decor.allGameObjects.empty());
  BuildStraight(road, 100.0f);
  EXPECT_EQ(decor.allGameObjects.size(), 2u);
}

TEST(DressingSetup, WithoutAnyPathNothingHappens) {
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  SceneObject& coin = rt.CreateDormantObject("Coin");
  auto& decor = rt.CreateObject("Decor").AddComponent<RandomObjectInPath>();
  RandomObjectInPath::RandomObject entry;
  entry.gameObject = &coin;
  entry.densite = 2.0f;
  decor.randomObjects.push_back(entry);
  frames.Run(2);
  // Calls the build handler directly, as no road exists to raise it; it has to return without
  // placing anything.
  decor.OnPathCreated();
  EXPECT_FALSE(decor.pathV);
  EXPECT_TRUE(decor.allGameObjects.empty());
}

// ---------------------------------------------------------------------------------------------------------
// SuivPathFollower

namespace {

// The roads stay unbuilt after SetUp, so a test runs a frame first and builds afterwards. At speed
// 6 the leader covers 0.1 in a frame of 1/60 s, the source of 15.1 and 25.1 below. Road2 sits 50
// to the side, so x tells which road the trailer is on.
class Trailing : public ::testing::Test {
 protected:
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  PathReload* road = nullptr;
  PathFollower* leader = nullptr;
  SuivPathFollower* trailer = nullptr;

  void SetUp() override {
    const eng::Json scene = eng::Json::parse(R"({ "scene": "Trail", "objects": [
        { "name": "Road", "components": [ { "type": "PathReload", "createOnStart": false } ] },
        { "name": "Road2", "position": [50, 0, 0],
          "components": [ { "type": "PathReload", "createOnStart": false } ] },
        { "name": "Leader", "components": [ { "type": "PathFollower", "pathV": "/Road", "speed": 6 } ] },
        { "name": "Trailer", "components": [ { "type": "SuivPathFollower", "pathFollower": "/Leader",
                                               "distance": 5 } ] } ] })");
    const eng::LoadResult loaded = eng::SceneLoader::LoadSceneJson(scene, "trail.json", ".");
    ASSERT_TRUE(loaded.ok) << loaded.Message();
    road = rt.Find("/Road")->GetComponent<PathReload>();
    leader = rt.Find("/Leader")->GetComponent<PathFollower>();
    trailer = rt.Find("/Trailer")->GetComponent<SuivPathFollower>();
  }
};

}  // namespace

TEST_F(Trailing, StaysTheDistanceBehindAndWaitsNearTheStart) {
  frames.Run(1);
  eng::LogCapture log;
  leader->distanceTravelled = 3.0f;
  BuildStraight(*road, 100.0f);  // places the leader, which announces itself
  EXPECT_EQ(log.Count("On Path Created"), 1);
  EXPECT_EQ(trailer->pathV(), road);
  EXPECT_EQ(trailer->distanceTravelled(), 0.0f);
  EXPECT_TRUE(Near(trailer->transform().position(), Vec3(0.0f), 1e-5f));

  leader->move = true;
  // The trailer follows only a moving leader, so move stays on while zero speed keeps the leader
  // at exactly the distance the test sets: 12 gives 12 - 5 = 7.
  leader->speed = 0.0f;
  frames.Run(1);
  EXPECT_EQ(trailer->distanceTravelled(), 0.0f);  // leader within `distance` of the start
  leader->distanceTravelled = 12.0f;
  frames.Run(1);
  EXPECT_FLOAT_EQ(trailer->distanceTravelled(), 7.0f);
  EXPECT_TRUE(Near(trailer->transform().position(), Vec3(0, 0, 7), 1e-4f));
  // Only the roll: the trailer faces along the road, unlike the leader.
  EXPECT_TRUE(Near(trailer->transform().forward(), Vec3(0, 0, 1), 1e-5f));
  EXPECT_TRUE(Near(leader->transform().forward(), Vec3(0, 0, -1), 1e-5f));
  EXPECT_TRUE(Near(trailer->transform().up(), Vec3(0, 1, 0), 1e-5f));

  // Back within `distance` of the start: it keeps its place.
  leader->distanceTravelled = 4.0f;
  frames.Run(1);
  EXPECT_FLOAT_EQ(trailer->distanceTravelled(), 7.0f);
  // A leader that is not moving is not trailed.
  leader->move = false;
  leader->distanceTravelled = 50.0f;
  frames.Run(1);
  EXPECT_FLOAT_EQ(trailer->distanceTravelled(), 7.0f);
}

TEST_F(Trailing, RunsOffItsOldPathBeforeJoiningTheLeadersNewOne) {
  auto* road2 = rt.Find("/Road2")->GetComponent<PathReload>();
  frames.Run(1);
  BuildStraight(*road, 20.0f);
  BuildStraight(*road2, 30.0f);
  leader->distanceTravelled = 15.0f;
  leader->move = true;
  frames.Run(1);
  const float onOld = trailer->distanceTravelled();
  EXPECT_NEAR(onOld, 15.1f - 5.0f, 1e-4f);

  leader->pathV = road2;
  leader->distanceTravelled = 0.0f;
  // At the leader's speed (6 per second) it needs about (20 - 10.1) / 6 seconds to pass the old road's end.
  int frameCount = 0;
  // The trailer has 20 - 10.1 = 9.9 left, about 99 frames at 0.1 each; the cap of 600 keeps a
  // trailer that never switches from hanging the test. Its distance is checked only while the old
  // road is in use, since after the switch it refers to the new one.
  while (trailer->pathV() == road && frameCount < 600) {
    frames.Run(1);
    ++frameCount;
    if (trailer->pathV() == road) {
      ASSERT_NEAR(trailer->distanceTravelled(), onOld + 0.1f * frameCount, 1e-3f);
    }
  }
  EXPECT_EQ(trailer->pathV(), road2);
  EXPECT_NEAR(frameCount / 60.0f, (20.0f - onOld) / 6.0f, 2.0f / 60.0f);
  // From then on it trails the leader on the new road.
  leader->distanceTravelled = 25.0f;
  frames.Run(1);
  EXPECT_NEAR(trailer->distanceTravelled(), 25.1f - 5.0f, 1e-4f);
  EXPECT_TRUE(Near(trailer->transform().position(), Vec3(50, 0, 20.1f), 1e-3f));
}

TEST_F(Trailing, ATrailerCreatedAfterTheLeaderStartedJoinsAtOnce) {
  frames.Run(1);
  BuildStraight(*road, 100.0f);
  leader->distanceTravelled = 30.0f;
  leader->Follow();
  SceneObject& late = rt.CreateObject("Late");
  // Kept inactive until its fields are set, because joining happens on activation. The leader
  // announced itself during the build, before this trailer existed, so the trailer must take the
  // path and 30 - 10 = 20 from the leader's present state, without a frame being run.
  late.SetActive(false);
  auto& t = late.AddComponent<SuivPathFollower>();
  t.pathFollower = leader;
  t.distance = 10.0f;
  late.SetActive(true);
  EXPECT_EQ(t.pathV(), road);
  EXPECT_FLOAT_EQ(t.distanceTravelled(), 20.0f);
}

TEST_F(Trailing, SmoothedPositionClosesAFractionOfTheGap) {
  frames.Run(1);
  BuildStraight(*road, 100.0f);
  leader->distanceTravelled = 40.0f;
  trailer->smouthPosition = true;
  trailer->damppingP = 6.0f;  // 1 - e^-0.1 of the way in a frame of 1/60 s
  leader->move = true;
  leader->speed = 0.0f;
  // The trailer starts at the origin, as the leader was at distance 0 when the road was built. The
  // target is 40 - 5 = 35, so one frame should bring it to 35 * 0.0952, about 3.33. These points
  // lie on the z axis, which lets magnitudes stand for distances.
  const Vec3 before = trailer->transform().position();
  frames.Run(1);
  const Vec3 target(0, 0, 35);
  const Vec3 after = trailer->transform().position();
  const float share = 1.0f - std::exp(-0.1f);
  EXPECT_NEAR(eng::Magnitude(after), eng::Magnitude(before) + share * (eng::Magnitude(target) - eng::Magnitude(before)),
              1e-3f);
  EXPECT_TRUE(Near(eng::Normalize(after), Vec3(0, 0, 1), 1e-4f));
}

// ---------------------------------------------------------------------------------------------------------
// One-off placers

namespace {

class Placers : public ::testing::Test {
 protected:
  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  PathReload* road = nullptr;

  void SetUp() override {
    eng::Random::InitState(3);
    SceneObject& o = rt.CreateObject("Road");
    road = &o.AddComponent<PathReload>();
    road->createOnStart = false;
    road->pathWidht = 3.0f;
    BuildStraight(*road, 100.0f);
  }

  template <class T>
  T& Make(const Vec3& position, const std::string& name = "Thing") {
    SceneObject& o = rt.CreateObject(name);
    o.transform().SetPosition(position);
    // Inactive while the component is added, so pathV is set before the component wakes. The
    // returned reference belongs to the scene object and stays valid while that object lives.
    o.SetActive(false);
    T& c = o.AddComponent<T>();
    c.pathV = road;
    o.SetActive(true);
    return c;
  }
};

}  // namespace

TEST_F(Placers, LockToPathLooksBackAlongThePathLevelWithItself) {
  eng::LogCapture log;
  // The closest path distance is 50 and the point looked at is 10 before it, taken at the object's
  // own height: (0, 2, 40) - (5, 2, 50) = (-5, 0, -10).
  LockToPath& lock = Make<LockToPath>(Vec3(5, 2, 50));
  frames.Run(1);
  EXPECT_TRUE(log.Contains("50")) << (log.Texts().empty() ? "" : log.Texts().front());
  EXPECT_TRUE(Near(lock.transform().forward(), eng::Normalize(Vec3(-5, 0, -10)), 1e-4f));
  EXPECT_TRUE(Near(lock.transform().position(), Vec3(5, 2, 50), 0.0f));

  // Near the start the point looked at wraps round to the end of the path.
  LockToPath& nearStart = Make<LockToPath>(Vec3(0, 0, 4), "NearStart");
  frames.Run(1);
  // 4 - 10 = -6 wraps to 94, so the view turns to +z; clamping at the start would have given -z.
  EXPECT_TRUE(Near(nearStart.transform().forward(), Vec3(0, 0, 1), 1e-4f));
}

TEST_F(Placers, MagneticToPathSnapsOntoThePathWithoutItsRoll) {
  MagneticToPath& snap = Make<MagneticToPath>(Vec3(3, 1, 20));
  MagneticToPath& scattered = Make<MagneticToPath>(Vec3(-3, 1, 60), "Scattered");
  // dependPath adds a sideways shift of at most pathWidht, 3 here. The result must be off the
  // centre line, which the seeded draw decides, while height and distance along the road stay
  // snapped.
  scattered.dependPath = true;
  frames.Run(1);
  EXPECT_TRUE(Near(snap.transform().position(), Vec3(0, 0, 20), 1e-4f));
  EXPECT_TRUE(Near(snap.transform().forward(), Vec3(0, 0, 1), 1e-5f));
  EXPECT_TRUE(Near(snap.transform().up(), Vec3(0, 1, 0), 1e-5f));
  const Vec3 p = scattered.transform().position();
  EXPECT_NEAR(p.z, 60.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);
  EXPECT_LE(std::fabs(p.x), 3.0f);
  EXPECT_GT(std::fabs(p.x), 0.0f);
}

TEST_F(Placers, ObjectInPathTakesThePathOnItsOwnObject) {
  SceneObject& both = rt.CreateObject("Both");
  auto& own = both.AddComponent<PathReload>();
  own.createOnStart = false;
  auto& user = both.AddComponent<ObjectInPath>();
  // Road exists in the scene, yet this one is expected to stay without a path: the scene is not
  // searched. Preset has no path component beside it, so it shows that an assigned path survives
  // start-up.
  auto& lonely = rt.CreateObject("Lonely").AddComponent<ObjectInPath>();
  ObjectInPath& preset = Make<ObjectInPath>(Vec3(0.0f), "Preset");
  frames.Run(1);
  EXPECT_EQ(user.pathV.Get(), &own);
  EXPECT_FALSE(lonely.pathV);
  EXPECT_EQ(preset.pathV.Get(), road);
}

TEST_F(Placers, PlacersWithoutABuiltPathLeaveTheObjectAlone) {
  SceneObject& o = rt.CreateObject("Unbuilt");
  auto& unbuilt = o.AddComponent<PathReload>();
  unbuilt.createOnStart = false;
  LockToPath& lock = Make<LockToPath>(Vec3(1, 2, 3));
  // Make assigned the built road; swapping it here works because placing is left to the first
  // frame. The unbuilt road has no vertex path to snap to or look along, so the transforms must
  // keep their exact values.
  lock.pathV = &unbuilt;
  MagneticToPath& snap = Make<MagneticToPath>(Vec3(4, 5, 6), "Snap");
  snap.pathV = &unbuilt;
  frames.Run(1);
  EXPECT_EQ(lock.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(snap.transform().position(), Vec3(4, 5, 6));
}
