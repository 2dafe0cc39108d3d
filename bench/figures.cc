#include "figures.h"

#include <cstdio>

namespace sorvane_bench {
namespace {

// The counter that holds the heap allocations per operation.
constexpr char kAllocationsCounter[] = "allocations";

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

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // A single repetition is its own median.
    const bool median = run.run_type == Run::RT_Aggregate
                            ? run.aggregate_name == "median"
                            : run.repetitions <= 1;
    if (!median || run.error_occurred) {
      continue;
    }
    const double operations_per_second = CounterValue(run, "items_per_second");
    medians_[run.run_name.function_name] = {
        operations_per_second > 0 ? 1 / operations_per_second : 0,
        CounterValue(run, "bytes_per_second"),
        CounterValue(run, kAllocationsCounter)};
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
  if (operation == nullptr || floor == nullptr || subtracted == nullptr ||
      floor->seconds_per_operation <= 0) {
    std::printf("%s: not measured in this run\n", figure.name);
    return;
  }
  const double seconds =
      operation->seconds_per_operation - subtracted->seconds_per_operation;
  const double allocations = operation->allocations_per_operation -
                             subtracted->allocations_per_operation;
  const double ratio = seconds / floor->seconds_per_operation;
  bool met = ratio <= figure.ratio_goal;
  std::printf("%s: ratio %.2f (goal <= %.1f), allocations %g", figure.name,
              ratio, figure.ratio_goal, allocations);
  if (figure.allocation_goal) {
    std::printf(" (goal <= %g)", *figure.allocation_goal);
    met = met && allocations <= *figure.allocation_goal;
  }
  std::printf("; %s. %.1f ns", Verdict(met),
              operation->seconds_per_operation * 1e9);
  if (figure.subtracted != nullptr) {
    std::printf(" less %.1f ns and %g allocations of %s",
                subtracted->seconds_per_operation * 1e9,
                subtracted->allocations_per_operation, figure.subtracted);
  }
  std::printf(" against %.1f ns of %s, per operation\n",
              floor->seconds_per_operation * 1e9, figure.floor);
}

void FigureReporter::PrintFigure(const ThroughputFigure& figure) {
  const Median* operation = Find(figure.benchmark);
  const Median* floor = Find(figure.floor);
  if (operation == nullptr || floor == nullptr ||
      floor->bytes_per_second <= 0) {
    std::printf("%s: not measured in this run\n", figure.name);
    return;
  }
  const double ratio = operation->bytes_per_second / floor->bytes_per_second;
  std::printf("%s: %.2f GB/s, ratio %.3f", figure.name,
              operation->bytes_per_second / 1e9, ratio);
  if (figure.ratio_goal) {
    std::printf(" (goal >= %g); %s.", *figure.ratio_goal,
                Verdict(ratio >= *figure.ratio_goal));
  } else {
    std::printf(",");
  }
  std::printf(" against %s at %.2f GB/s, allocations %g per operation\n",
              figure.floor, floor->bytes_per_second / 1e9,
              operation->allocations_per_operation);
}

}  // namespace sorvane_bench
