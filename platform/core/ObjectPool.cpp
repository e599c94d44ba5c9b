#include "platform/core/ObjectPool.h"

#include <new>

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kClasses = ObjectPool::kLargest / ObjectPool::kGranule;
constexpr std::size_t kChunk = 64 * 1024;  // carved into blocks of one class at a time

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible on purpose: a thread's lists need no teardown, and memory carved for them stays
// valid for whoever still holds it.
struct Lists {
  FreeBlock* head[kClasses];
};
thread_local Lists gLists{};

std::size_t RoundedTo(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

std::size_t ClassOf(std::size_t size) { return (size + ObjectPool::kGranule - 1) / ObjectPool::kGranule - 1; }

// Carves a fresh chunk into blocks of the class and threads them onto its list.
FreeBlock* Refill(std::size_t cls) {
  const std::size_t block = (cls + 1) * ObjectPool::kGranule;
  char* chunk = static_cast<char*>(::operator new (kChunk, std::align_val_t{ObjectPool::kChunkAlignment}));
  const std::size_t count = kChunk / block;
  FreeBlock* head = nullptr;
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
    b->next = head;
    head = b;
  }
  return head;
}

}  // namespace

void* ObjectPool::Allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t cls = ClassOf(size);
  FreeBlock*& head = gLists.head[cls];
  if (!head) head = Refill(cls);
  FreeBlock* b = head;
  head = b->next;
  return b;
}

void ObjectPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  FreeBlock*& head = gLists.head[ClassOf(size)];
  b->next = head;
  head = b;
}

void* ObjectPool::Allocate(std::size_t size, std::size_t alignment) {
  if (!kPooled || alignment > kChunkAlignment || RoundedTo(size, alignment) > kLargest)
    return ::operator new (size, std::align_val_t{alignment});
  return Allocate(RoundedTo(size, alignment));
}

void ObjectPool::Free(void* block, std::size_t size, std::size_t alignment) noexcept {
  if (!block) return;
  if (!kPooled || alignment > kChunkAlignment || RoundedTo(size, alignment) > kLargest) {
    ::operator delete (block, std::align_val_t{alignment});
    return;
  }
  Free(block, RoundedTo(size, alignment));
}

}  // namespace eng
