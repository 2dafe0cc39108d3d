/*
 * Every allocation through the global operator new raises a live count that the matching delete
 * lowers again. An AllocationFailure object arms the same operator new through the shared
 * variables below, so only one can be in effect at a time.
 */
#include "counting_allocator.h"

#include <cstdlib>
#include <new>

namespace {

long live_allocations = 0;
// While armed, allocations are numbered from 1, and the one numbered
// `fail_at` and all after it fail.
bool armed = false;
size_t allocations_while_armed = 0;
size_t fail_at = 0;
// What the failing allocations throw.
sorvane::AllocationFailure::Thrown thrown =
    sorvane::AllocationFailure::Thrown::kBadAlloc;

}  // namespace

void* operator new(size_t size) {
  // The count advances only while armed. With `fail_at` 3, allocations 1 and 2 succeed and the
  // third throws before any memory is taken.
  if (armed && ++allocations_while_armed >= fail_at) {
    if (thrown == sorvane::AllocationFailure::Thrown::kUnexpectedError) {
      throw sorvane::UnexpectedAllocationError();
    }
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhausted memory.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  ++live_allocations;
  return memory;
}

void operator delete(void* memory) noexcept {
  if (memory != nullptr) {
    --live_allocations;
    std::free(memory);
  }
}

void operator delete(void* memory, size_t) noexcept { operator delete(memory); }

namespace sorvane {

long LiveAllocations() { return live_allocations; }

AllocationFailure::AllocationFailure(size_t allocation,
                                     Thrown thrown_by_failures) {
  allocations_while_armed = 0;
  fail_at = allocation;
  thrown = thrown_by_failures;
  armed = true;
}

// The counter keeps its value until the next arming.
AllocationFailure::~AllocationFailure() { armed = false; }

bool AllocationFailure::reached() const {
  return allocations_while_armed >= fail_at;
}

size_t AllocationFailure::allocations() const {
  return allocations_while_armed;
}

}  // namespace sorvane
