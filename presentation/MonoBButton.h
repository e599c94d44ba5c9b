#pragma once
// Two abstract bases for designer buttons; nothing in the game derives from them yet.
#include <string>

#include "platform/scene/Component.h"

class MonoBButton : public eng::Component {
 public:
  virtual std::string buttonName() const { return "Update Button"; }
  virtual void ClickButton() = 0;
};

namespace Utility {
class MonoBButton : public eng::Component {
 public:
  virtual void ClickButton() = 0;
};
}  // namespace Utility
