#ifndef BENCH_FIGURES_H_
#define BENCH_FIGURES_H_

// Turns the benchmark runs into the program's figures: each figure is a ratio
// of the cost of an operation to the cost of its floor, both measured in the
// same run (median times, or instruction counts), with the heap allocations
// per operation.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "instruction_counter.h"

namespace sorvane_bench {

// The number of calls whose instructions are counted, unless a benchmark
// says otherwise.
constexpr int kCountedCalls = 1000;

// Reports that `state` ran `operations_per_iteration` operations per
// iteration, and made `allocations` heap allocations in all.
void ReportPerOperation(benchmark::State& state,
                        int64_t operations_per_iteration, size_t allocations);

// Reports that each operation of `state` works on `bytes` bytes.
void ReportBytesPerOperation(benchmark::State& state, size_t bytes);

// Reports that `operations` operations took `instructions` instructions and
// made `allocations` heap allocations in all.
void ReportInstructions(benchmark::State& state, int64_t operations,
                        uint64_t instructions, size_t allocations);

// Runs `operation` once unmeasured, so that the heap and whatever is made on
// first use are as they stay. Then, timing, runs it once per iteration of
// `state`; counting instructions, runs it `counted_calls` times with
// callgrind collecting. Reports `operations_per_iteration` operations per
// call, and the heap allocations per operation.
template <typename Operation>
void MeasurePerOperation(benchmark::State& state,
                         int64_t operations_per_iteration, Operation operation,
                         int counted_calls = kCountedCalls) {
  operation();
  const size_t allocations_before = AllocationCount();
  if (CountingInstructions()) {
    BeginCountedRuns();
    for (int call = 0; call < counted_calls; ++call) {
      operation();
    }
    const size_t allocations = AllocationCount() - allocations_before;
    const uint64_t instructions = EndCountedRuns();
    ReportInstructions(state, operations_per_iteration * counted_calls,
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

// The cost of an operation against the cost of its floor.
struct CostFigure {
  // What the figure measures, as printed.
  const char* name;
  // The benchmark of the operation.
  const char* benchmark;
  // The benchmark whose cost is subtracted from the operation's, or null.
  const char* subtracted;
  // The benchmark of the floor.
  const char* floor;
  // The highest ratio of the operation's time to the floor's that meets the
  // goal.
  double ratio_goal;
  // The highest ratio of the operation's instructions to the floor's that
  // meets the goal.
  double instruction_ratio_goal;
  // The most allocations per operation that meet the goal, or none for a
  // count that is only reported.
  std::optional<double> allocation_goal;
};

// The throughput of an operation on bytes against that of its floor.
struct ThroughputFigure {
  // What the figure measures, as printed.
  const char* name;
  // The benchmark of the operation.
  const char* benchmark;
  // The benchmark of the floor.
  const char* floor;
  // The lowest ratio of the operation's throughput to the floor's that meets
  // the goal, or none for a ratio that is only reported.
  std::optional<double> ratio_goal;
  // The lowest ratio of the operation's bytes per instruction to the
  // floor's that meets the goal, or none.
  std::optional<double> instruction_ratio_goal;
};

// Timing, prints the usual table, without colors so that logs read plainly,
// and keeps the median of each benchmark's repetitions for the figures.
// Counting instructions, prints each benchmark's counts instead, which are
// the same in every run, and keeps them.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Creates a reporter that prints to standard output.
  FigureReporter() : ConsoleReporter(OO_Tabular) {}

  // Prints the machine and the library, when timing.
  bool ReportContext(const Context& context) override;

  // Prints `runs` and keeps their medians.
  void ReportRuns(const std::vector<Run>& runs) override;

  // Prints one line per figure; a figure whose benchmarks did not run says
  // so.
  void PrintFigures(const std::vector<CostFigure>& cost_figures,
                    const std::vector<ThroughputFigure>& throughput_figures);

 private:
  // The median measurements of one benchmark.
  struct Median {
    // CPU time per operation; 0 for a benchmark that counts none.
    double seconds_per_operation = 0;
    // Bytes processed per second of CPU time; 0 for one that counts none.
    double bytes_per_second = 0;
    // Heap allocations per operation.
    double allocations_per_operation = 0;
    // Instructions per operation, when counted.
    double instructions_per_operation = 0;
    // Bytes per operation, for a benchmark on bytes.
    double bytes_per_operation = 0;
  };

  // Returns the median of `benchmark`, or null when it did not run.
  const Median* Find(const char* benchmark) const;

  // Prints `figure`.
  void PrintFigure(const CostFigure& figure);

  // Prints `figure`.
  void PrintFigure(const ThroughputFigure& figure);

  // The medians by benchmark name.
  std::map<std::string, Median> medians_;
};

}  // namespace sorvane_bench

#endif  // BENCH_FIGURES_H_
