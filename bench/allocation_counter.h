#ifndef BENCH_ALLOCATION_COUNTER_H_
#define BENCH_ALLOCATION_COUNTER_H_

// The benchmark program replaces the global operator new and delete, and so
// counts every heap allocation of the process: its own, the engine host's,
// the plugin's and both copies of the client wrapper, which share the
// program's C++ runtime. The count is not synchronized; the program is
// single-threaded.

#include <cstddef>

namespace sorvane_bench {

// Returns the number of heap allocations made so far.
size_t AllocationCount();

}  // namespace sorvane_bench

#endif  // BENCH_ALLOCATION_COUNTER_H_
