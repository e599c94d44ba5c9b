#pragma once
// A life token is shared by an object and every handle to it; the object clears it when it dies, so handles
// and event subscriptions can tell a dead target from a live one without touching freed memory.
#include <cstddef>
#include <memory>

#include "platform/core/ObjectPool.h"

namespace eng {

struct LifeToken {
  bool alive = true;
};
using Lifetime = std::shared_ptr<LifeToken>;

// Tokens come and go with every object and component, so they are made in the object pool.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { ObjectPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

inline Lifetime MakeLifetime() { return std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>{}); }

}  // namespace eng
