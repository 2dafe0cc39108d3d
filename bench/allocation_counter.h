#ifndef BENCH_ALLOCATION_COUNTER_H_
#define BENCH_ALLOCATION_COUNTER_H_

// The benchmark program links the shared allocation hook, and so counts
// every heap allocation of the process: its own, the engine host's, the
// plugin's and both copies of the client wrapper, which share the program's
// C++ runtime.

#include <allocation_hook.h>

namespace sorvane_bench {

using allocation_hook::AllocationCount;

}  // namespace sorvane_bench

#endif  // BENCH_ALLOCATION_COUNTER_H_
