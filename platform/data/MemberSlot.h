#pragma once
#include <cstring>
#include <type_traits>

namespace eng {

// A pointer to a data member or a member function of some component or record type, kept as plain bytes so
// that the registry's tables hold plain function pointers (no std::function objects to make, move and compile).
struct MemberSlot {
  // Room for a member function pointer of any class (two words here; more with some other compilers).
  unsigned char bytes[4 * sizeof(void*)] = {};
  template <class P>
  static MemberSlot Of(P pointer) {
    static_assert(std::is_trivially_copyable_v<P> && sizeof(P) <= sizeof(bytes));
    MemberSlot slot;
    std::memcpy(slot.bytes, &pointer, sizeof pointer);
    return slot;
  }
  template <class P>
  P As() const {
    P pointer;
    std::memcpy(&pointer, bytes, sizeof pointer);
    return pointer;
  }
};

}  // namespace eng
