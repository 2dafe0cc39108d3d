/*
 * Routes the global operator new and delete through malloc and free, with new also consulting the
 * counters below for as long as an AllocationWatch has them switched on.
 */
#include "allocation_hooks.h"

#include <cstdlib>

namespace allocation_hooks {

namespace {

bool watching = false;
size_t allocations_until_failure = 0;
size_t largest_allocation_size = 0;

}  // namespace

AllocationWatch::AllocationWatch(size_t failing_allocation) {
  watching = true;
  allocations_until_failure = failing_allocation;
  largest_allocation_size = 0;
}

AllocationWatch::~AllocationWatch() { watching = false; }

size_t AllocationWatch::largest_allocation() const {
  return largest_allocation_size;
}

}  // namespace allocation_hooks

// The forms of operator new and delete that the others forward to.
void* operator new(size_t size) {
  if (allocation_hooks::watching) {
    if (size > allocation_hooks::largest_allocation_size) {
      allocation_hooks::largest_allocation_size = size;
    }
    // Counts down to the failure: with 2, the first allocation leaves 1 and succeeds, the second
    // reaches 0 and throws. The count then stays at 0, so later allocations are not made to fail.
    if (allocation_hooks::allocations_until_failure > 0 &&
        --allocation_hooks::allocations_until_failure == 0) {
      throw std::bad_alloc();
    }
  }
  // malloc may return null for size 0, which would pass for memory running out.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, size_t) noexcept { std::free(memory); }
