#pragma once
// Trails a PathFollower at a fixed distance behind it along the path. Idle until the leader is first placed;
// from then on it moves after every update in which the leader is started and moving. When the leader moves
// to another path component the trailer runs on along its old one and switches once past its end.
#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class SuivPathFollower : public eng::Component {
 public:
  eng::Ref<PathFollower> pathFollower;  // the leader
  float distance = 0.0f;
  bool smouthRotation = false;
  float damppingR = 2.0f;
  bool smouthPosition = false;
  float damppingP = 1.0f;

  void Awake() override;
  void LateUpdate() override;
  void OnValidate(eng::Validation& v) override;

  void followPath();
  // The leader has been placed on its path.
  void OnPathCreated();

  float distanceTravelled() const { return _distanceTravelled; }
  Path* pathV() const { return _pathV.Get(); }

  static void Reflect(eng::TypeBuilder<SuivPathFollower>& t);

 private:
  float follow(float d, bool smouthP = false, bool smouthR = false);

  eng::Quat _angles{0.0f, 0.0f, 0.0f, 0.0f};
  eng::Vec3 _position{0.0f};
  eng::Ref<Path> _pathV;
  float _distanceTravelled = 0.0f;
};
