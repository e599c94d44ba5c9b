#pragma once
// A life token is shared by an object and every handle to it; the object clears it when it dies, so handles
// and event subscriptions can tell a dead target from a live one without touching freed memory.
#include <memory>

namespace eng {

struct LifeToken {
  bool alive = true;
};
using Lifetime = std::shared_ptr<LifeToken>;

inline Lifetime MakeLifetime() { return std::make_shared<LifeToken>(); }

}  // namespace eng
