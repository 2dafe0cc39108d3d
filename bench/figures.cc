#include "figures.h"

#include <cstdio>

namespace sorvane_bench {
namespace {

// The counter that holds the heap allocations per operation.
constexpr char kAllocationsCounter[] = "allocations";
// The counter that holds the instructions per operation, when counted.
constexpr char kInstructionsCounter[] = "instructions";
// The counter that holds the bytes per operation, for a benchmark on bytes.
constexpr char kBytesCounter[] = "bytes";

// Returns the value of counter `name` of `run`, or 0 when it has none.
double CounterValue(const benchmark::BenchmarkReporter::Run& run,
                    const char* name) {
  auto found = run.counters.find(name);
  return found == run.counters.end() ? 0 : found->second.value;
}

// Returns "goal met" or "goal missed".
const char* Verdict(bool met) { return met ? "goal met" : "goal missed"; }

}  // namespace

void ReportPerOperation(benchmark::State& state,
                        int64_t operations_per_iteration, size_t allocations) {
  const int64_t operations = state.iterations() * operations_per_iteration;
  state.SetItemsProcessed(operations);
  state.counters[kAllocationsCounter] =
      operations == 0 ? 0 : static_cast<double>(allocations) / operations;
}

void ReportInstructions(benchmark::State& state, int64_t operations,
                        uint64_t instructions, size_t allocations) {
  state.counters[kInstructionsCounter] =
      static_cast<double>(instructions) / operations;
  state.counters[kAllocationsCounter] =
      static_cast<double>(allocations) / operations;
}

void ReportBytesPerOperation(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters[kBytesCounter] = static_cast<double>(bytes);
}

bool FigureReporter::ReportContext(const Context& context) {
  return CountingInstructions() || ConsoleReporter::ReportContext(context);
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  if (!CountingInstructions()) {
    ConsoleReporter::ReportRuns(runs);
  }
  for (const Run& run : runs) {
    // A single repetition is its own median.
    const bool median = run.run_type == Run::RT_Aggregate
                            ? run.aggregate_name == "median"
                            : run.repetitions <= 1;
    if (!median || run.error_occurred) {
      continue;
    }
    const double operations_per_second = CounterValue(run, "items_per_second");
    const Median kept = {
        operations_per_second > 0 ? 1 / operations_per_second : 0,
        CounterValue(run, "bytes_per_second"),
        CounterValue(run, kAllocationsCounter),
        CounterValue(run, kInstructionsCounter),
        CounterValue(run, kBytesCounter)};
    medians_[run.run_name.function_name] = kept;
    if (CountingInstructions()) {
      std::printf("%s: %.1f instructions, %g allocations per operation\n",
                  run.run_name.function_name.c_str(),
                  kept.instructions_per_operation,
                  kept.allocations_per_operation);
    }
  }
}

void FigureReporter::PrintFigures(
    const std::vector<CostFigure>& cost_figures,
    const std::vector<ThroughputFigure>& throughput_figures) {
  std::printf("\n");
  for (const CostFigure& figure : cost_figures) {
    PrintFigure(figure);
  }
  for (const ThroughputFigure& figure : throughput_figures) {
    PrintFigure(figure);
  }
  std::fflush(stdout);
}

const FigureReporter::Median* FigureReporter::Find(
    const char* benchmark) const {
  auto found = medians_.find(benchmark);
  return found == medians_.end() ? nullptr : &found->second;
}

void FigureReporter::PrintFigure(const CostFigure& figure) {
  const Median* operation = Find(figure.benchmark);
  const Median* floor = Find(figure.floor);
  const Median none;
  const Median* subtracted =
      figure.subtracted == nullptr ? &none : Find(figure.subtracted);
  const bool instructions = CountingInstructions();
  // The cost of a median: nanoseconds or instructions per operation.
  auto cost = [instructions](const Median& median) {
    return instructions ? median.instructions_per_operation
                        : median.seconds_per_operation * 1e9;
  };
  if (operation == nullptr || floor == nullptr || subtracted == nullptr ||
      cost(*floor) <= 0) {
    std::printf("%s: not measured in this run\n", figure.name);
    return;
  }
  const char* unit = instructions ? "instructions" : "ns";
  const double ratio_goal =
      instructions ? figure.instruction_ratio_goal : figure.ratio_goal;
  const double allocations = operation->allocations_per_operation -
                             subtracted->allocations_per_operation;
  const double ratio = (cost(*operation) - cost(*subtracted)) / cost(*floor);
  bool met = ratio <= ratio_goal;
  std::printf("%s: ratio %.2f (goal <= %.2f), allocations %g", figure.name,
              ratio, ratio_goal, allocations);
  if (figure.allocation_goal) {
    std::printf(" (goal <= %g)", *figure.allocation_goal);
    met = met && allocations <= *figure.allocation_goal;
  }
  std::printf("; %s. %.1f %s", Verdict(met), cost(*operation), unit);
  if (figure.subtracted != nullptr) {
    std::printf(" less %.1f %s and %g allocations of %s", cost(*subtracted),
                unit, subtracted->allocations_per_operation, figure.subtracted);
  }
  std::printf(" against %.1f %s of %s, per operation\n", cost(*floor), unit,
              figure.floor);
}

void FigureReporter::PrintFigure(const ThroughputFigure& figure) {
  const Median* operation = Find(figure.benchmark);
  const Median* floor = Find(figure.floor);
  const bool instructions = CountingInstructions();
  // The bytes per unit of cost of a median: per second, or per instruction.
  auto throughput = [instructions](const Median& median) {
    if (!instructions) {
      return median.bytes_per_second;
    }
    return median.instructions_per_operation > 0
               ? median.bytes_per_operation / median.instructions_per_operation
               : 0;
  };
  if (operation == nullptr || floor == nullptr || throughput(*floor) <= 0) {
    std::printf("%s: not measured in this run\n", figure.name);
    return;
  }
  const double ratio = throughput(*operation) / throughput(*floor);
  const std::optional<double> ratio_goal =
      instructions ? figure.instruction_ratio_goal : figure.ratio_goal;
  std::printf("%s: ratio %.3f", figure.name, ratio);
  if (ratio_goal) {
    std::printf(" (goal >= %g); %s.", *ratio_goal,
                Verdict(ratio >= *ratio_goal));
  } else {
    std::printf(",");
  }
  if (instructions) {
    std::printf(" %.3f bytes per instruction against %.3f of %s",
                throughput(*operation), throughput(*floor), figure.floor);
  } else {
    std::printf(" %.2f GB/s against %.2f GB/s of %s",
                throughput(*operation) / 1e9, throughput(*floor) / 1e9,
                figure.floor);
  }
  std::printf(", allocations %g per operation\n",
              operation->allocations_per_operation);
}

}  // namespace sorvane_bench
