#pragma once
// Puts its object onto an agent once, a moment after the scene starts.
#include "platform/scene/Component.h"

class CameraPosition : public eng::Component {
 public:
  void Start() override;
  static void Reflect(eng::TypeBuilder<CameraPosition>& t);

 private:
  eng::Routine trackPlayer(float delay);
};
