#ifndef PLATFORM_TESTS_ALLOCATION_HOOKS_H_
#define PLATFORM_TESTS_ALLOCATION_HOOKS_H_

// A replaced global operator new for test programs that link
// allocation_hooks.cc: it reports the largest allocation made while watched
// and can make one chosen allocation throw std::bad_alloc. Tests are single
// threaded, so the watch is plain global state.

#include <cstddef>
#include <new>

namespace allocation_hooks {

// Watches the allocations made while it lives. Only one lives at a time.
class AllocationWatch {
 public:
  // Starts watching; when `failing_allocation` is not 0, that allocation
  // (counted from 1) throws std::bad_alloc.
  explicit AllocationWatch(size_t failing_allocation = 0);
  // Stops watching.
  ~AllocationWatch();

  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  // Returns the size of the largest allocation so far.
  size_t largest_allocation() const;
};

// Runs `operation` with its `failing_allocation`-th allocation failing and
// returns whether it threw std::bad_alloc; false means it made fewer
// allocations and completed.
template <typename Operation>
bool ThrowsWhenAllocationFails(size_t failing_allocation, Operation operation) {
  AllocationWatch watch(failing_allocation);
  try {
    operation();
  } catch (const std::bad_alloc&) {
    return true;
  }
  return false;
}

}  // namespace allocation_hooks

#endif  // PLATFORM_TESTS_ALLOCATION_HOOKS_H_
