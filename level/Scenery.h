#pragma once
// The world beside the road: for each level a theme (chosen by the level number, in turn) colours the ground
// and the sky, and props of that theme (trees, rocks, buildings, ...) are scattered along both sides of the
// level's route, never on any road piece of the graph nor on the route's own bends. Rebuilt whenever the
// route's path is rebuilt (start-up and every game reset), from a generator of its own seeded by the route
// and the level number: the same level gives the same scenery, and the game's shared random draws (and so
// every seeded level) are left as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "level/SceneryTheme.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class Ground;
class SceneObject;
class Sky;
}  // namespace eng
class NodeSerialisableObject;
class Path;

class Scenery : public eng::Component {
 public:
  eng::Ref<Path> route;                    // the level's road path (rebuilt at every reset)
  eng::Ref<NodeSerialisableObject> graph;  // the road graph whose pieces are laid everywhere
  eng::Ref<eng::Ground> ground;            // coloured by the theme
  eng::Ref<eng::Sky> sky;                  // coloured by the theme
  std::vector<SceneryTheme> themes;
  float roadHalfWidth = 8.4f;   // the road pieces' half width, kerbs included
  float routeHalfWidth = 7.0f;  // the route's own strip (its bends cut the junctions' corners)
  float margin = 1.0f;          // between a prop's footprint and the road
  float farthest = 60.0f;       // from the route's middle
  float spacing = 5.0f;         // along the route, between rows of candidates
  int perRow = 3;               // candidates a row tries on each side (times the theme's density)
  int maxProps = 600;

  // The props of the last build, in placement order.
  const std::vector<eng::Ref<eng::SceneObject>>& placed() const { return _placed; }
  // The theme of the last build (-1 before any or without themes).
  int themeIndex() const { return _theme; }
  // A hash of the last build's props (which template, where, turned and scaled how), for comparing runs.
  uint32_t checksum() const { return _checksum; }

  // Clears the last build and dresses the route's current path.
  void Build();

  void Start() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<Scenery>& t);

 private:
  void ApplyTheme(const SceneryTheme& theme);
  void Clear();

  std::vector<eng::Ref<eng::SceneObject>> _placed;
  int _theme = -1;
  uint32_t _checksum = 0;
};
