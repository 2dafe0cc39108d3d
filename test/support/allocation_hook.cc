#include "allocation_hook.h"

#include <cstdlib>

namespace allocation_hook {

namespace {

// The allocations made since the program started.
size_t allocation_count = 0;
// The allocations made and not yet freed.
long live_allocations = 0;
// Whether a watch lives.
bool watching = false;
// The allocations made while the watch lives, numbered from 1.
size_t allocations_while_watched = 0;
// The number of the watch's first allocation that fails, and all after it
// do; 0 when none fails.
size_t first_failing = 0;
// The size of the largest allocation asked for while the watch lives.
size_t largest_allocation_while_watched = 0;
// What a failing allocation throws.
AllocationWatch::Thrown thrown = AllocationWatch::Thrown::kBadAlloc;

// Returns whether the allocation asked for now, of `size` bytes, fails.
bool NextAllocationFails(size_t size) {
  if (!watching) {
    return false;
  }
  ++allocations_while_watched;
  if (size > largest_allocation_while_watched) {
    largest_allocation_while_watched = size;
  }
  return first_failing != 0 && allocations_while_watched >= first_failing;
}

}  // namespace

size_t AllocationCount() { return allocation_count; }

long LiveAllocations() { return live_allocations; }

AllocationWatch::AllocationWatch(size_t first_failing_allocation,
                                 Thrown thrown_by_failures) {
  allocations_while_watched = 0;
  largest_allocation_while_watched = 0;
  first_failing = first_failing_allocation;
  thrown = thrown_by_failures;
  watching = true;
}

AllocationWatch::~AllocationWatch() { watching = false; }

bool AllocationWatch::reached() const {
  return first_failing != 0 && allocations_while_watched >= first_failing;
}

size_t AllocationWatch::allocations() const {
  return allocations_while_watched;
}

size_t AllocationWatch::largest_allocation() const {
  return largest_allocation_while_watched;
}

}  // namespace allocation_hook

// The forms that the C++ runtime's array and nothrow forms call. Over-aligned
// allocations keep the runtime's own forms: nothing here allocates
// over-aligned types.
void* operator new(size_t size) {
  if (allocation_hook::NextAllocationFails(size)) {
    if (allocation_hook::thrown ==
        allocation_hook::AllocationWatch::Thrown::kUnexpectedError) {
      throw allocation_hook::UnexpectedAllocationError();
    }
    throw std::bad_alloc();
  }
  // A size of zero still gets memory of its own, as new requires.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  ++allocation_hook::allocation_count;
  ++allocation_hook::live_allocations;
  return memory;
}

void operator delete(void* memory) noexcept {
  if (memory != nullptr) {
    --allocation_hook::live_allocations;
    std::free(memory);
  }
}

void operator delete(void* memory, size_t) noexcept { operator delete(memory); }
