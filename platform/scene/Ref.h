#pragma once
// Weak handle to a scene object, a transform or a component. It tests false once its target is destroyed;
// dereferencing a dead handle is a bug and stops the program with a message instead of touching freed memory.
#include <cstddef>
#include <type_traits>

#include "platform/core/Lifetime.h"

namespace eng {

[[noreturn]] void DeadHandleAccess(const char* what);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _ptr(target) {
    if (target) _life = target->GetLifetime();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : _life(other.Life()), _ptr(other.Raw()) {}

  explicit operator bool() const { return _ptr != nullptr && _life && _life->alive; }
  bool IsAlive() const { return static_cast<bool>(*this); }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    if (!*this) DeadHandleAccess(_ptr ? "a destroyed object" : "an empty handle");
    return *_ptr;
  }
  // The target, or nullptr when it is gone.
  T* Get() const { return *this ? _ptr : nullptr; }

  void Reset() {
    _ptr = nullptr;
    _life.reset();
  }

  // Handles are equal when they point at the same target (dead or alive).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(_ptr) == static_cast<const void*>(other.Raw());
  }
  bool operator==(const T* other) const { return _ptr == other; }
  bool operator==(std::nullptr_t) const { return !*this; }

  // For the engine: the raw target even when dead (never dereference it) and the shared life token.
  T* Raw() const { return _ptr; }
  const Lifetime& Life() const { return _life; }

 private:
  Lifetime _life;
  T* _ptr = nullptr;
};

template <class T>
Ref<T> MakeRef(T* target) {
  return Ref<T>(target);
}

}  // namespace eng
