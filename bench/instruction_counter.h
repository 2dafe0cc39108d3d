#ifndef BENCH_INSTRUCTION_COUNTER_H_
#define BENCH_INSTRUCTION_COUNTER_H_

// Counts the instructions of an operation with callgrind's client requests:
// collection is on exactly while the operation runs, and each count is
// dumped to a file of its own, which the program reads back. The program
// must run under `valgrind --tool=callgrind --collect-atstart=no`.

#include <cstdint>
#include <string>

namespace sorvane_bench {

// Returns whether the program counts instructions rather than timing.
bool CountingInstructions();

// Makes the program count instructions; callgrind writes its dumps to
// `dump_file` followed by ".1", ".2" and so on. Returns false, counting
// nothing, when the program does not run under callgrind.
bool StartCountingInstructions(const std::string& dump_file);

// Zeroes callgrind's counts and starts collecting.
void BeginCountedRuns();

// Stops collecting and returns the instructions counted since
// BeginCountedRuns.
uint64_t EndCountedRuns();

}  // namespace sorvane_bench

#endif  // BENCH_INSTRUCTION_COUNTER_H_
