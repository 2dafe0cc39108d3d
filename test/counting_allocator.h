#ifndef TEST_COUNTING_ALLOCATOR_H_
#define TEST_COUNTING_ALLOCATOR_H_

// Replaces the program's global operator new and delete, so that a test can
// count the allocations alive and make allocations fail. Off Windows the
// plugin, the client wrapper and the engine host share the program's C++
// runtime, so this sees their allocations too; each Windows DLL carries a
// runtime of its own, which a program cannot see into.

#include <cstddef>

namespace sorvane {

// Returns the number of allocations not yet freed.
long LiveAllocations();

// Thrown by failing allocations in place of std::bad_alloc, as code that
// catches only std::bad_alloc lets through.
struct UnexpectedAllocationError {};

// Makes every allocation from the `allocation`-th on fail, for as long as it
// exists.
class AllocationFailure {
 public:
  // What the failing allocations throw.
  enum class Thrown { kBadAlloc, kUnexpectedError };

  explicit AllocationFailure(size_t allocation,
                             Thrown thrown = Thrown::kBadAlloc);
  ~AllocationFailure();

  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Returns whether an allocation has failed so far.
  bool reached() const;

  // Returns the number of allocations asked for so far, failed ones included.
  size_t allocations() const;
};

}  // namespace sorvane

#endif  // TEST_COUNTING_ALLOCATOR_H_
