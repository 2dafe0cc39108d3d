#ifndef TEST_SUPPORT_ALLOCATION_HOOK_H_
#define TEST_SUPPORT_ALLOCATION_HOOK_H_

// The program's replacement of the global operator new and delete, for the
// test programs, benchmarks and fuzzers that link it: it counts allocations,
// notes the largest, and can make allocations fail. Off Windows the plugin,
// the client wrapper and the engine host share the program's C++ runtime, so
// it sees their allocations too; each Windows DLL carries a runtime of its
// own, which a program cannot see into. The state is not synchronized: the
// programs that link it are single-threaded.

#include <cstddef>
#include <new>

namespace allocation_hook {

// Returns the number of allocations made so far, failed ones excluded.
size_t AllocationCount();

// Returns the number of allocations not yet freed.
long LiveAllocations();

// Thrown by failing allocations in place of std::bad_alloc, as code that
// catches only std::bad_alloc lets through.
struct UnexpectedAllocationError {};

// Watches the allocations made while it lives, and makes every allocation
// from a chosen one on fail. Only one lives at a time.
class AllocationWatch {
 public:
  // What the failing allocations throw.
  enum class Thrown { kBadAlloc, kUnexpectedError };

  // Starts watching; when `first_failing` is not 0, the allocation of that
  // number (counted from 1) and every one after it throw `thrown`.
  explicit AllocationWatch(size_t first_failing = 0,
                           Thrown thrown = Thrown::kBadAlloc);
  // Stops watching; allocations succeed again.
  ~AllocationWatch();

  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  // Returns whether an allocation has failed so far.
  bool reached() const;

  // Returns the number of allocations asked for so far, failed ones
  // included.
  size_t allocations() const;

  // Returns the size of the largest allocation asked for so far.
  size_t largest_allocation() const;
};

// Runs `operation` with its `failing_allocation`-th allocation and every one
// after it failing, and returns whether it threw std::bad_alloc; false means
// it made fewer allocations and completed.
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

}  // namespace allocation_hook

#endif  // TEST_SUPPORT_ALLOCATION_HOOK_H_
