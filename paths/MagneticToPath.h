#pragma once
// Snaps its object onto the nearest place of the path once, at start-up, turned along the path without its
// roll; optionally scattered sideways across the path's width.
#include "paths/UsePath.h"

class MagneticToPath : public UsePath {
 public:
  bool dependPath = false;

  void Start() override;

  static void Reflect(eng::TypeBuilder<MagneticToPath>& t);
};
