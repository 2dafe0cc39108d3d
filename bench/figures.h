#ifndef BENCH_FIGURES_H_
#define BENCH_FIGURES_H_

// Turns the benchmark runs into the program's figures. Each figure holds the
// plugin's path against its baseline: the same path through the same
// stand-in with only the plugin's own work taken out, both measured in the
// same run (median times, or instruction counts), with the heap allocations
// per operation. Counting instructions, each figure has a goal.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "instruction_counter.h"

namespace sorvane_bench {

// The number of calls whose instructions are counted.
constexpr int kCountedCalls = 1000;

// Reports that `state` ran `operations_per_iteration` operations per
// iteration, and made `allocations` heap allocations in all.
void ReportPerOperation(benchmark::State& state,
                        int64_t operations_per_iteration, size_t allocations);

// Reports that `operations` operations took `instructions` instructions and
// made `allocations` heap allocations in all.
void ReportInstructions(benchmark::State& state, int64_t operations,
                        uint64_t instructions, size_t allocations);

// Runs `operation` once unmeasured, so that the heap and whatever is made on
// first use are as they stay. Then, timing, runs it once per iteration of
// `state`; counting instructions, runs it kCountedCalls times with callgrind
// collecting. Reports `operations_per_iteration` operations per call, and the
// heap allocations per operation.
template <typename Operation>
void MeasurePerOperation(benchmark::State& state,
                         int64_t operations_per_iteration,
                         Operation operation) {
  operation();
  const size_t allocations_before = AllocationCount();
  if (CountingInstructions()) {
    BeginCountedRuns();
    for (int call = 0; call < kCountedCalls; ++call) {
      operation();
    }
    const size_t allocations = AllocationCount() - allocations_before;
    const uint64_t instructions = EndCountedRuns();
    ReportInstructions(state, operations_per_iteration * kCountedCalls,
                       instructions, allocations);
    // Google Benchmark wants its loop run; the count is made.
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    operation();
  }
  ReportPerOperation(state, operations_per_iteration,
                     AllocationCount() - allocations_before);
}

// How a figure's instructions are held against its baseline's.
enum class InstructionGoal {
  // At most `instruction_limit` instructions more per operation.
  kMostExtra,
  // At most `instruction_limit` times the baseline's instructions.
  kHighestRatio,
};

// The plugin's path against its baseline, and the goals it is held to when
// counting instructions.
struct Figure {
  // What the figure measures, as printed.
  const char* name;
  // The benchmark of the plugin's path.
  const char* benchmark;
  // The benchmark of the baseline.
  const char* baseline;
  // How `instruction_limit` is read.
  InstructionGoal instruction_goal;
  // The limit of the instruction goal.
  double instruction_limit;
  // The allocations per operation allowed beyond the baseline's: what the
  // plugin itself must hold.
  double extra_allocations;
};

// Timing, prints the usual table, without colors so that logs read plainly,
// and keeps the median of each benchmark's repetitions for the figures.
// Counting instructions, prints nothing of the runs, whose counts are the
// same in every run, and keeps them.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Creates a reporter that prints to standard output.
  FigureReporter() : ConsoleReporter(OO_Tabular) {}

  // Prints the machine and the library, when timing.
  bool ReportContext(const Context& context) override;

  // Prints `runs` when timing, and keeps their medians.
  void ReportRuns(const std::vector<Run>& runs) override;

  // Prints one line per figure; a figure whose benchmarks did not run says
  // so. Returns false when a benchmark failed or, counting instructions, a
  // figure missed a goal.
  bool PrintFigures(const std::vector<Figure>& figures);

 private:
  // The median measurements of one benchmark.
  struct Median {
    // CPU time per operation.
    double seconds_per_operation = 0;
    // Heap allocations per operation.
    double allocations_per_operation = 0;
    // Instructions per operation, when counted.
    double instructions_per_operation = 0;
  };

  // Returns the median of `benchmark`, or null when it did not run.
  const Median* Find(const char* benchmark) const;

  // Prints `figure`; returns false when it missed a goal.
  bool PrintFigure(const Figure& figure) const;

  // The medians by benchmark name.
  std::map<std::string, Median> medians_;
  // The benchmarks that reported an error, such as a wrong reply.
  std::set<std::string> failed_;
};

}  // namespace sorvane_bench

#endif  // BENCH_FIGURES_H_
