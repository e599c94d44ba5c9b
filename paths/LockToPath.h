#pragma once
// Turns its object once, at start-up, to face a point of the path a set distance from its nearest place,
// level with itself.
#include "paths/UsePath.h"

class LockToPath : public UsePath {
 public:
  float _positionOffset = -10.0f;  // along the path from the nearest place to the point looked at

  void Start() override;

  static void Reflect(eng::TypeBuilder<LockToPath>& t);
};
