#pragma once
// Fills the road of each level along the route: an end wall at the last node, then on every stretch between
// route nodes except the first and the last: obstacles (in the middle 40 % of the stretch), as many injured
// recruits, and weapon pickups, with a random sideways shift, a height offset and a random yaw.
// Everything placed for the previous route is destroyed first.
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class SceneObject;
}
class NodesPath;

class Spawner : public eng::Component {
 public:
  float densityObsticalesAmount = 0;  // obstacles (and recruits) per world unit of stretch
  float weaponDensity = 0;            // weapon pickups per world unit of stretch
  float weaponYoffset = 0;            // sliders 0 .. 2
  float obsticaleYoffset = 0;
  float enjuredOfset = 0;
  float roadWidth = 0;  // largest sideways shift either way

  eng::Ref<NodesPath> _nodesPath;  // looked up at each InstWall
  eng::Ref<eng::SceneObject> _wall;
  eng::Ref<eng::SceneObject> _enjured;
  std::vector<eng::Ref<eng::SceneObject>> _weapons;
  std::vector<eng::Ref<eng::SceneObject>> _obsticale;

  std::vector<eng::Ref<eng::SceneObject>> _obsticalesList;  // the end wall and the obstacles
  std::vector<eng::Ref<eng::SceneObject>> _enjuredPlayers;
  std::vector<eng::Ref<eng::SceneObject>> _weaponsCollected;
  // Recruits placed on each stretch between route nodes, in the order of _enjuredPlayers (working state).
  std::vector<int> recruitsPerStretch;

  // Clears the previous route's objects and fills the current route of the scene's NodesPath.
  void InstWall();

  void OnValidate(eng::Validation& v) override;

  static void Reflect(eng::TypeBuilder<Spawner>& t);

 private:
  struct Stretch {
    eng::Vec3 base;
    eng::Vec3 direction;
    float length;
  };
  void SpawnObsticalesEnjured();
  void SpawnWeapons();
  std::vector<Stretch> Stretches() const;
  // Faces `object` along `direction`, shifts it and gives it a random yaw, keeping pitch and roll.
  void Place(eng::SceneObject* object, const eng::Vec3& direction, float shift, float height, float yaw) const;
};
