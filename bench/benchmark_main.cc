// Runs the benchmarks, prints the usual table and then the figures: the
// plugin's paths for a dismissed window message, a count request, a device
// arrival, an interface arrival that the Dart side listens to and a
// device-list request, each against its baseline measured in the same run.
// Counting instructions, it exits with 1 when a figure misses its goal.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "figures.h"
#include "instruction_counter.h"

namespace {

// Flags that come before the command line's, which can override them, when
// timing: repetitions interleaved at random, so that an operation and its
// baseline meet the same disturbances, with their medians reported.
const char* const kTimingFlags[] = {
    "--benchmark_repetitions=15",
    "--benchmark_min_time=0.1",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_display_aggregates_only=true",
};

// The flags when counting instructions: each benchmark once, in order, as
// its count is the same every time.
const char* const kCountingFlags[] = {
    "--benchmark_repetitions=1",
    "--benchmark_min_time=0",
};

// The flag, first on the command line, that makes the program count
// instructions under callgrind, followed by the file callgrind's dumps are
// named after.
constexpr char kInstructionsFlag[] = "--instructions=";

// Appends `flags` to `arguments`.
template <size_t kCount>
void AddFlags(const char* const (&flags)[kCount],
              std::vector<char*>* arguments) {
  for (const char* flag : flags) {
    arguments->push_back(const_cast<char*>(flag));
  }
}

}  // namespace

int main(int argc, char** argv) {
  char** first_argument = argv + 1;
  bool counting = false;
  if (argc > 1 && std::strncmp(argv[1], kInstructionsFlag,
                               std::strlen(kInstructionsFlag)) == 0) {
    if (!sorvane_bench::StartCountingInstructions(
            argv[1] + std::strlen(kInstructionsFlag))) {
      std::fprintf(stderr,
                   "%s needs valgrind --tool=callgrind --collect-atstart=no\n",
                   kInstructionsFlag);
      return 1;
    }
    counting = true;
    ++first_argument;
  }
  std::vector<char*> arguments = {argv[0]};
  if (counting) {
    AddFlags(kCountingFlags, &arguments);
  } else {
    AddFlags(kTimingFlags, &arguments);
  }
  arguments.insert(arguments.end(), first_argument, argv + argc);
  int argument_count = static_cast<int>(arguments.size());
  benchmark::Initialize(&argument_count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argument_count,
                                             arguments.data())) {
    return 1;
  }
  sorvane_bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool met = reporter.PrintFigures({
      {"1. dismissed window message", "BM_DismissedWindowMessage",
       "BM_DismissedWindowMessageBaseline",
       sorvane_bench::InstructionGoal::kMostExtra, 16, 0},
      {"2. get_devices_count request", "BM_CountRequest",
       "BM_CountRequestBaseline", sorvane_bench::InstructionGoal::kHighestRatio,
       1.10, 0},
      {"3. device arrival notification", "BM_ArrivalNotification",
       "BM_ArrivalNotificationBaseline",
       sorvane_bench::InstructionGoal::kHighestRatio, 1.10, 0},
      {"4. interface arrival with a listener", "BM_ListenedInterfaceArrival",
       "BM_ListenedInterfaceArrivalBaseline",
       sorvane_bench::InstructionGoal::kHighestRatio, 1.30, 0},
      {"5. get_devices request, three devices", "BM_DeviceListRequest",
       "BM_DeviceListRequestBaseline",
       // The list of handles and the name buffer.
       sorvane_bench::InstructionGoal::kHighestRatio, 1.30, 2},
      {"6. list event, three devices and one new one", "BM_ListEvent",
       "BM_ListEventBaseline", sorvane_bench::InstructionGoal::kHighestRatio,
       1.00, 0},
  });
  if (counting) {
    std::printf(
        "\nThe instruction counts repeat byte for byte in the same "
        "environment; another set of environment variables moves figures 4 "
        "and 5 by up to 1 %%, through malloc's state.\n");
  }
  benchmark::Shutdown();
  return met ? 0 : 1;
}
