#pragma once
// An enemy's road follower. It joins the road at the route node the crowd last passed, walking in first from
// a random neighbouring node of the road graph, then runs along the road. The farthest distance reached by
// the enemies that still follow the road is published for the guns.
#include "paths/PathFollower.h"

class EnemyFollower : public PathFollower {
 public:
  // Largest distance along the road reached by an enabled enemy follower; back to 0 whenever one is destroyed
  // (the survivors raise it again on their next frame).
  static float maxEmenyDistance;

  eng::Vec3 _vector3startP{0.0f};  // walk-in start: the neighbouring node
  eng::Vec3 _vector3EndP{0.0f};    // walk-in end: the enemy's point on the road
  bool _instartPath = false;
  float _duration = 1.0f;

  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;

  bool walkingIn() const { return _instartPath; }

  static void Reflect(eng::TypeBuilder<EnemyFollower>& t);

 protected:
  void OnPathCreated() override;
};

// Interpolates direction and length separately (both taken from the world origin); t clamped to [0, 1].
eng::Vec3 SlerpVector(const eng::Vec3& a, const eng::Vec3& b, float t);
