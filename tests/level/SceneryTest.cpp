// The scenery component on a road made in code: props stand on both sides of the road and off it, keep
// within their count, take the level's theme, and a theme whose data cannot be placed is refused at load with
// the theme and the field named.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/Scenery.h"
#include "paths/PathReload.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Ground.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Sky.h"
#include "platform/scene/Transform.h"
#include "support/FrameDriver.h"

using eng::Json;
using eng::Vec3;

namespace {

// A road path component, the ground, the sky and the scenery; `theme` replaces the first theme's fields.
Json SceneWith(const Json& theme, int maxProps = 600) {
  Json first = {{"name", "meadow"},
                {"ground", "#00FF00"},
                {"skyHorizon", "#FFFFFF"},
                {"props", Json::array({{{"prop", "#Rock"}, {"weight", 1}, {"radius", 1.3}}})}};
  if (theme.is_object()) first.update(theme);
  Json second = {{"name", "beach"}, {"ground", "#FFFF00"}, {"props", Json::array()}};
  return {{"scene", "SceneryTest"},
          {"templates", {{"Rock", "../templates/scenery_rock.json"}}},
          {"objects", Json::array({{{"name", "Route"}, {"components", Json::array({{{"type", "PathReload"}}})}},
                                   {{"name", "Ground"}, {"components", Json::array({{{"type", "Ground"}}})}},
                                   {{"name", "Sky"}, {"components", Json::array({{{"type", "Sky"}}})}},
                                   {{"name", "Scenery"},
                                    {"components", Json::array({{{"type", "Scenery"},
                                                                 {"route", "/Route"},
                                                                 {"ground", "/Ground"},
                                                                 {"sky", "/Sky"},
                                                                 {"themes", Json::array({first, second})},
                                                                 {"routeHalfWidth", 8},
                                                                 {"margin", 1},
                                                                 {"maxProps", maxProps}}})}}})}};
}

eng::LoadResult Load(const Json& scene) {
  return eng::SceneLoader::LoadSceneJson(scene, "scenery.json", eng::test::SourcePath("assets/scenes"));
}

// Lays a straight road of 100 units along x and builds it (which dresses it).
void LayRoad(eng::Runtime& rt) {
  auto* path = rt.Find("/Route")->GetComponent<PathReload>();
  const Vec3 points[] = {Vec3(0, 0, 0), Vec3(50, 0, 0), Vec3(100, 0, 0)};
  path->bezierPath = std::make_shared<BezierPath>(std::span<const Vec3>(points), false, PathSpace::xyz);
  path->PathCreated();
}

TEST(Scenery, DressesBothSidesOfTheRoadAndKeepsOffIt) {
  eng::Runtime rt;
  ASSERT_TRUE(Load(SceneWith({})).ok);
  eng::test::FrameDriver(rt).Run(1);
  LayRoad(rt);
  const Scenery* scenery = rt.FindObjectOfType<Scenery>();
  ASSERT_GT(scenery->placed().size(), 40u);
  int left = 0, right = 0;
  for (const auto& p : scenery->placed()) {
    const Vec3 at = p->transform().position();
    const float scale = p->transform().localScale().x;
    // The road runs along x from 0 to 100: off it means far enough across it, or beyond its ends.
    const float across = std::abs(at.z), beyond = std::max({-at.x, at.x - 100.0f, 0.0f});
    EXPECT_GE(std::hypot(across, beyond), 8.0f + 1.0f + 1.3f * scale - 1e-3f)
        << p->name << " at " << at.x << ", " << at.z;
    (at.z > 0 ? left : right) += 1;
    EXPECT_EQ(&p->transform().parent()->gameObject(), &scenery->gameObject());
  }
  EXPECT_GT(left, 10);
  EXPECT_GT(right, 10);
  EXPECT_EQ(scenery->themeIndex(), 0) << "without a game flow the level is 1, the first theme";
  EXPECT_EQ(rt.FindObjectOfType<eng::Ground>()->color, (eng::Color{0, 1, 0, 1}));
  EXPECT_EQ(rt.FindObjectOfType<eng::Sky>()->horizonColor, (eng::Color{1, 1, 1, 1}));
}

TEST(Scenery, KeepsToItsCountAndSurvivesThemesWithNothingToPlace) {
  eng::Runtime rt;
  ASSERT_TRUE(Load(SceneWith({}, 7)).ok);
  eng::test::FrameDriver(rt).Run(1);
  LayRoad(rt);
  Scenery* scenery = rt.FindObjectOfType<Scenery>();
  EXPECT_EQ(scenery->placed().size(), 7u);
  scenery->themes[0].props[0].weight = 0;  // nothing to choose from
  scenery->Build();
  EXPECT_TRUE(scenery->placed().empty());
  scenery->themes.clear();
  scenery->Build();
  EXPECT_TRUE(scenery->placed().empty());
  EXPECT_EQ(scenery->themeIndex(), -1);
}

TEST(Scenery, RefusesPropsItCannotPlace) {
  struct Case {
    Json theme;
    const char* says;
  } cases[] = {
      {{{"props", Json::array({{{"weight", 1}}})}}, "props[0] has no prop template"},
      {{{"props", Json::array({{{"prop", "#Rock"}, {"weight", -1}}})}}, "props[0].weight must not be negative"},
      {{{"props", Json::array({{{"prop", "#Rock"}, {"radius", 0}}})}}, "props[0].radius must be above 0"},
      {{{"props", Json::array({{{"prop", "#Rock"}, {"minScale", 2}, {"maxScale", 1}}})}}, "minScale and maxScale"},
      {{{"density", 50}}, "density must be within 0 .. 10"},
  };
  for (const Case& c : cases) {
    eng::Runtime rt;
    const eng::LoadResult r = Load(SceneWith(c.theme));
    EXPECT_FALSE(r.ok) << c.says;
    EXPECT_NE(r.Message().find(c.says), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find("themes[0] (meadow)"), std::string::npos) << r.Message();
  }
}

}  // namespace
