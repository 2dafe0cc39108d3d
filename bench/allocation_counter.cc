#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace sorvane_bench {
namespace {

size_t allocation_count = 0;

// Allocates `size` bytes aligned to `alignment` and counts the allocation.
void* CountedAllocate(size_t size, size_t alignment) {
  ++allocation_count;
  // A size of zero still gets memory of its own, as new requires.
  const size_t allocated_size = size == 0 ? 1 : size;
  void* memory = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    memory = std::malloc(allocated_size);
  } else if (posix_memalign(&memory, alignment, allocated_size) != 0) {
    memory = nullptr;
  }
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

size_t AllocationCount() { return allocation_count; }

}  // namespace sorvane_bench

// The C++ runtime's array and nothrow forms call these.

void* operator new(size_t size) {
  return sorvane_bench::CountedAllocate(size, alignof(std::max_align_t));
}

void* operator new(size_t size, std::align_val_t alignment) {
  return sorvane_bench::CountedAllocate(size, static_cast<size_t>(alignment));
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, size_t) noexcept { std::free(memory); }

void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}

void operator delete(void* memory, size_t, std::align_val_t) noexcept {
  std::free(memory);
}
