#pragma once
// Only finds its path component: the one set in the scene, or the one on its own object.
#include "paths/UsePath.h"

class ObjectInPath : public UsePath {
 public:
  void Start() override;

  static void Reflect(eng::TypeBuilder<ObjectInPath>& t);
};
