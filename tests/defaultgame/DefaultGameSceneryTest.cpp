// The world beside the default game's road, built from the real graph and routes: no prop stands on a road
// piece, a junction or the route's bends, the same level always gets the same scenery, a reset rebuilds it
// for the new route and theme, and none of it moves the game's own random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "defaultgame/GameSession.h"
#include "game/GameManager.h"
#include "level/Scenery.h"
#include "paths/Path.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Ground.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Sky.h"
#include "platform/scene/Transform.h"
#include "platform/storage/SettingsStore.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// A circle on the ground that holds one mesh of a prop, from the mesh's own box (every shape fits in its
// size) and the object's scale.
struct Footprint {
  Vec2 at;
  float radius;
};

std::vector<Footprint> FootprintsOf(const SceneObject& prop) {
  std::vector<Footprint> out;
  for (const MeshRenderer* m : prop.GetComponentsInChildren<MeshRenderer>()) {
    const Transform& t = m->transform();
    const Vec3 centre = t.TransformPoint(m->center);
    const Vec3 scale = t.lossyScale();
    const float radius = 0.5f * std::hypot(m->size.x * scale.x, m->size.z * scale.z);
    out.push_back(Footprint{Vec2(centre.x, centre.z), radius});
  }
  return out;
}

// A laid road piece or junction: its slab's rectangle on the ground, kerbs included.
struct Slab {
  Vec2 centre, along, across;
  float halfAlong, halfAcross;
};

std::vector<Slab> RoadSlabs(Runtime& rt) {
  std::vector<Slab> out;
  SceneObject* graph = rt.Find("/Level/Graph");
  if (!graph) return out;
  for (const Transform* piece : graph->transform().children()) {
    const MeshRenderer* slab = piece->gameObject().GetComponent<MeshRenderer>();
    if (!slab) continue;  // nodes and the roads folder
    const Vec3 f = piece->forward(), r = piece->right();
    const Vec3 c = piece->TransformPoint(slab->center);
    const float kerb = 0.4f;
    out.push_back(Slab{Vec2(c.x, c.z), glm::normalize(Vec2(f.x, f.z)), glm::normalize(Vec2(r.x, r.z)),
                       slab->size.z * 0.5f, slab->size.x * 0.5f + kerb});
  }
  return out;
}

float DistanceToSlab(const Slab& s, const Vec2& p) {
  const Vec2 d = p - s.centre;
  const float a = std::max(0.0f, std::abs(glm::dot(d, s.along)) - s.halfAlong);
  const float b = std::max(0.0f, std::abs(glm::dot(d, s.across)) - s.halfAcross);
  return std::hypot(a, b);
}

class DefaultGameScenery : public ::testing::Test {
 protected:
  // A fresh runtime (one lives at a time) with the game loaded and started on `seed`.
  void Load(uint64_t seed) {
    scenery = nullptr;
    runtime.reset();
    runtime.emplace();
    SettingsStore::DeleteAll();
    Random::InitState(seed);
    LoadResult r = SceneLoader::LoadSceneFile(test::GameScene());
    ASSERT_TRUE(r.ok) << r.Message();
    test::FrameDriver(rt()).Run(2);
    scenery = rt().FindObjectOfType<Scenery>();
    ASSERT_NE(scenery, nullptr);
  }
  void NextLevel() {
    GameManager::instance->NextLevel();
    test::FrameDriver(rt()).Run(2);  // the last level's props go at the end of the frame
  }
  // Every prop placed, as a list of (template-free) world positions, for comparing two builds.
  std::vector<Vec3> Positions() const {
    std::vector<Vec3> out;
    for (const auto& p : scenery->placed())
      if (p) out.push_back(p->transform().position());
    return out;
  }
  void ExpectClearOfTheRoad(const std::string& where) {
    const std::vector<Slab> slabs = RoadSlabs(rt());
    ASSERT_GT(slabs.size(), 100u) << "the graph's road pieces are laid";
    const std::shared_ptr<VertexPath> route = rt().Find("/Level/Route")->GetComponent<Path>()->path();
    ASSERT_TRUE(route);
    int checked = 0;
    for (const auto& ref : scenery->placed()) {
      ASSERT_TRUE(ref) << where << ": a placed prop is gone";
      for (const Footprint& f : FootprintsOf(*ref)) {
        for (const Slab& s : slabs)
          ASSERT_GT(DistanceToSlab(s, f.at) - f.radius, 0.0f)
              << where << ": " << ref->name << " at (" << f.at.x << ", " << f.at.y << ") is on a road piece";
        // The route's own line, bends included, with room for the crowd's width either side.
        for (int i = 0; i < route->NumPoints(); ++i) {
          const Vec3 p = route->GetPoint(i);
          ASSERT_GT(glm::length(Vec2(p.x, p.z) - f.at) - f.radius, 6.5f)
              << where << ": " << ref->name << " stands in the crowd's way";
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 200) << where << ": scenery has meshes to check";
  }

  std::optional<Runtime> runtime;
  Runtime& rt() { return *runtime; }
  Scenery* scenery = nullptr;
};

TEST_F(DefaultGameScenery, NeverStandsOnTheRoadOverSeedsAndThemes) {
  for (uint64_t seed : {1u, 4u, 9u, 23u}) {
    Load(seed);
    for (int level = 1; level <= 3; ++level) {
      const std::string where = "seed " + std::to_string(seed) + " level " + std::to_string(level);
      EXPECT_EQ(scenery->themeIndex(), level - 1) << where;
      EXPECT_GT(scenery->placed().size(), 60u) << where;
      ExpectClearOfTheRoad(where);
      if (HasFatalFailure()) return;
      NextLevel();
    }
  }
}

TEST_F(DefaultGameScenery, SameLevelGivesTheSameSceneryAndAResetRebuildsIt) {
  Load(7);
  const uint32_t first = scenery->checksum();
  const std::vector<Vec3> positions = Positions();
  const Color ground = rt().FindObjectOfType<Ground>()->color;
  const Color horizon = rt().FindObjectOfType<Sky>()->horizonColor;
  std::vector<Ref<SceneObject>> old = scenery->placed();

  NextLevel();
  EXPECT_NE(scenery->checksum(), first);
  EXPECT_EQ(scenery->themeIndex(), 1);
  EXPECT_FALSE(rt().FindObjectOfType<Ground>()->color == ground) << "the ground follows the theme";
  EXPECT_FALSE(rt().FindObjectOfType<Sky>()->horizonColor == horizon) << "the sky follows the theme";
  for (const auto& ref : old) EXPECT_FALSE(ref) << "a prop of the last level is left";
  // Only this build's props hang under the scenery.
  EXPECT_EQ(scenery->transform().children().size(), scenery->placed().size());
  ExpectClearOfTheRoad("after a reset");

  // The same seed again: the same first level, prop for prop.
  Load(7);
  EXPECT_EQ(scenery->checksum(), first);
  EXPECT_EQ(Positions(), positions);
}

TEST_F(DefaultGameScenery, LeavesTheGamesRandomDrawsAlone) {
  Load(3);
  Random::InitState(99);
  scenery->Build();
  const uint32_t afterBuild = Random::NextU32();
  Random::InitState(99);
  EXPECT_EQ(Random::NextU32(), afterBuild);
  EXPECT_GT(scenery->placed().size(), 0u);
}

}  // namespace
