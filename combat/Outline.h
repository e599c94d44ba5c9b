#pragma once
// The outline highlight drawn around a model (the injured recruit's, until it is healed).
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

class Outline : public eng::Component {
 public:
  eng::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float width = 2.0f;  // pixels

  static void Reflect(eng::TypeBuilder<Outline>& t);
};
