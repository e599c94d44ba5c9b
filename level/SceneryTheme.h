#pragma once
// One look of the world around the road (grass, sand, water, ...): the ground's colour, the sky's, how far
// the fog reaches, and the props that stand beside the road with how often each is chosen.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/scene/Ref.h"

namespace eng {
class SceneObject;
}

struct SceneryProp {
  eng::Ref<eng::SceneObject> prop;  // the template
  float weight = 1.0f;              // how often it is chosen, against the theme's other props
  float radius = 1.0f;              // its footprint on the ground at scale 1
  float minScale = 0.8f;
  float maxScale = 1.25f;
  static void Reflect(eng::RecordBuilder<SceneryProp>& r) {
    r.Field("prop", &SceneryProp::prop)
        .Field("weight", &SceneryProp::weight)
        .Field("radius", &SceneryProp::radius)
        .Field("minScale", &SceneryProp::minScale)
        .Field("maxScale", &SceneryProp::maxScale);
  }
};

struct SceneryTheme {
  std::string name;
  eng::Color ground{0.43f, 0.75f, 0.27f, 1.0f};
  eng::Color skyTop{0.29f, 0.56f, 0.85f, 1.0f};
  eng::Color skyHorizon{0.81f, 0.91f, 0.96f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 160.0f;
  float density = 1.0f;  // candidates tried beside the road, against the Scenery's own count
  std::vector<SceneryProp> props;
  static void Reflect(eng::RecordBuilder<SceneryTheme>& r) {
    r.Field("name", &SceneryTheme::name)
        .Field("ground", &SceneryTheme::ground)
        .Field("skyTop", &SceneryTheme::skyTop)
        .Field("skyHorizon", &SceneryTheme::skyHorizon)
        .Field("fogStart", &SceneryTheme::fogStart)
        .Field("fogEnd", &SceneryTheme::fogEnd)
        .Field("density", &SceneryTheme::density)
        .Field("props", &SceneryTheme::props);
  }
};
