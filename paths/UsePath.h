#pragma once
// Base of the components that work on a path component.
#include "paths/Path.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class UsePath : public eng::Component {
 public:
  eng::Ref<Path> pathV;  // a scene reference, or found at start-up

  static void Reflect(eng::TypeBuilder<UsePath>& t);
};
