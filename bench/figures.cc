/*
 * Stores per-operation measurements in the benchmark state and later reads them back from the
 * finished runs to compare benchmarks in pairs. The two report functions write counters, which
 * ReportRuns looks up by the same names and keeps as medians or failures. PrintFigures reads what
 * was kept, so it belongs after the benchmarks have run. CountingInstructions() decides throughout
 * whether times are printed or goals are checked.
 */
#include "figures.h"

#include <cstdio>

namespace sorvane_bench {
namespace {

// The counter that holds the heap allocations per operation.
constexpr char kAllocationsCounter[] = "allocations";
// The counter that holds the instructions per operation, when counted.
constexpr char kInstructionsCounter[] = "instructions";

// Returns the value of counter `name` of `run`, or 0 when it has none.
double CounterValue(const benchmark::BenchmarkReporter::Run& run,
                    const char* name) {
  auto found = run.counters.find(name);
  return found == run.counters.end() ? 0 : found->second.value;
}

}  // namespace

void ReportPerOperation(benchmark::State& state,
                        int64_t operations_per_iteration, size_t allocations) {
  const int64_t operations = state.iterations() * operations_per_iteration;
  // The library turns this into the items_per_second counter, which ReportRuns inverts into
  // seconds per operation.
  state.SetItemsProcessed(operations);
  // With no operations the result is 0 rather than a division by zero. For example, 1000
  // iterations of 4 operations with 8000 allocations give 2.
  state.counters[kAllocationsCounter] =
      operations == 0 ? 0 : static_cast<double>(allocations) / operations;
}

void ReportInstructions(benchmark::State& state, int64_t operations,
                        uint64_t instructions, size_t allocations) {
  // The cast keeps the fraction: 1,001,000 instructions over 4000 operations give 250.25.
  // `operations` must not be 0.
  state.counters[kInstructionsCounter] =
      static_cast<double>(instructions) / operations;
  state.counters[kAllocationsCounter] =
      static_cast<double>(allocations) / operations;
}

bool FigureReporter::ReportContext(const Context& context) {
  // Returning true lets the benchmarks run; counting short-circuits before the base class prints
  // anything.
  return CountingInstructions() || ConsoleReporter::ReportContext(context);
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  if (!CountingInstructions()) {
    ConsoleReporter::ReportRuns(runs);
  }
  for (const Run& run : runs) {
    // The function name lacks the repetition and aggregate suffixes, so a median lands under the
    // name a Figure gives.
    const std::string& name = run.run_name.function_name;
    if (run.error_occurred) {
      // The base class's table is not printed while counting, so the error would otherwise go
      // unseen.
      if (CountingInstructions()) {
        std::printf("%s: %s\n", name.c_str(), run.error_message.c_str());
      }
      failed_.insert(name);
      continue;
    }
    // A single repetition is its own median.
    const bool median = run.run_type == Run::RT_Aggregate
                            ? run.aggregate_name == "median"
                            : run.repetitions <= 1;
    // With 5 repetitions, the single runs and the other aggregates, such as the mean, are skipped.
    if (!median) {
      continue;
    }
    const double operations_per_second = CounterValue(run, "items_per_second");
    // A rate of 20,000,000 per second becomes 5e-8 s, or 50 ns. Counting sets no rate, so the time
    // stays 0.
    medians_[name] = {operations_per_second > 0 ? 1 / operations_per_second : 0,
                      CounterValue(run, kAllocationsCounter),
                      CounterValue(run, kInstructionsCounter)};
  }
}

bool FigureReporter::PrintFigures(const std::vector<Figure>& figures) {
  std::printf("\n");
  bool met = true;
  for (const Figure& figure : figures) {
    // PrintFigure stands first so that a missed goal does not short-circuit the printing of later
    // figures.
    met = PrintFigure(figure) && met;
  }
  // Flushed so that the figures come before the messages on stderr when both go to one place.
  std::fflush(stdout);
  for (const std::string& name : failed_) {
    std::fprintf(stderr, "%s failed: see its error above\n", name.c_str());
  }
  if (!met) {
    std::fprintf(stderr, "A figure missed its goal\n");
  }
  return met && failed_.empty();
}

const FigureReporter::Median* FigureReporter::Find(
    const char* benchmark) const {
  auto found = medians_.find(benchmark);
  return found == medians_.end() ? nullptr : &found->second;
}

bool FigureReporter::PrintFigure(const Figure& figure) const {
  const Median* operation = Find(figure.benchmark);
  const Median* baseline = Find(figure.baseline);
  // A benchmark left out of the run is not a miss. The check must precede the dereferences below.
  if (operation == nullptr || baseline == nullptr) {
    std::printf("%s: not measured in this run\n", figure.name);
    return true;
  }
  const double allocations = operation->allocations_per_operation;
  const double baseline_allocations = baseline->allocations_per_operation;
  // Times are only shown, never judged: 60 ns against 50 ns prints +10.0 ns and ratio 1.20.
  if (!CountingInstructions()) {
    const double nanoseconds = operation->seconds_per_operation * 1e9;
    const double baseline_nanoseconds = baseline->seconds_per_operation * 1e9;
    std::printf(
        "%s: %.1f ns against %.1f ns of %s (%+.1f ns, ratio %.2f), "
        "allocations %g against %g, per operation\n",
        figure.name, nanoseconds, baseline_nanoseconds, figure.baseline,
        nanoseconds - baseline_nanoseconds, nanoseconds / baseline_nanoseconds,
        allocations, baseline_allocations);
    return true;
  }
  const double instructions = operation->instructions_per_operation;
  const double baseline_instructions = baseline->instructions_per_operation;
  const double most_allocations =
      baseline_allocations + figure.extra_allocations;
  bool met = allocations <= most_allocations;
  // Each branch prints the start of the line that the last printf ends, and keeps an allocation
  // miss in `met`. For 250 instructions against 200, the extra is 50 and the ratio 1.25.
  if (figure.instruction_goal == InstructionGoal::kMostExtra) {
    const double extra = instructions - baseline_instructions;
    met = met && extra <= figure.instruction_limit;
    std::printf("%s: %.1f instructions more (goal <= %g)", figure.name, extra,
                figure.instruction_limit);
  } else {
    const double ratio = instructions / baseline_instructions;
    met = met && ratio <= figure.instruction_limit;
    std::printf("%s: ratio %.3f (goal <= %.2f)", figure.name, ratio,
                figure.instruction_limit);
  }
  std::printf(
      ", allocations %g (goal <= %g); %s. %.1f instructions against %.1f of "
      "%s, which allocates %g, per operation\n",
      allocations, most_allocations, met ? "goal met" : "GOAL MISSED",
      instructions, baseline_instructions, figure.baseline,
      baseline_allocations);
  return met;
}

}  // namespace sorvane_bench
