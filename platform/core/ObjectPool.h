#pragma once
// Memory for scene objects, components and their life tokens. A busy scene makes and ends hundreds of small objects a
// frame (bullets, effects); the general heap pays for that with searches and merges of free blocks, and scatters an
// object's parts over memory that has gone cold. Here each size class keeps a free list of its own: taking and giving
// back are a few instructions, and the most recently freed block, still warm in the cache, is handed out first.
//
// Blocks larger than the largest class come from the general heap. The pool keeps what it carved for the
// process's life (a game's peak crowd comes back level after level). Free lists are per thread, so memory
// given back on another thread is simply reused there. Under AddressSanitizer everything goes to the
// general heap, so that a use after free is still caught.
#include <cstddef>

namespace eng {

class ObjectPool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
  // Blocks on a boundary of `alignment` (a power of two up to kChunkAlignment): the size is rounded up to a
  // multiple of it, and every chunk starts on such a boundary.
  static void* Allocate(std::size_t size, std::size_t alignment);
  static void Free(void* block, std::size_t size, std::size_t alignment) noexcept;

  // The size classes: multiples of kGranule up to kLargest bytes.
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kLargest = 1024;
  static constexpr std::size_t kChunkAlignment = 64;
};

}  // namespace eng
