// Runs the benchmarks, prints the usual table and then the figures: the cost
// the plugin adds to window messages, count requests and notifications as
// ratios against floors measured in the same run, and the codec's
// throughput against memcpy.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "codec_payload.h"
#include "figures.h"
#include "instruction_counter.h"

namespace {

// Flags that come before the command line's, which can override them, when
// timing: repetitions interleaved at random, so that a floor and its
// operation meet the same disturbances, with their medians reported.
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
  // Built first, on a fresh heap; see MixedPayload().
  sorvane_bench::MixedPayloadBytes();
  sorvane_bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintFigures(
      {
          {"1. dismissed window message", "BM_DismissedWindowMessage", nullptr,
           "BM_DismissedWindowMessageFloor", 1.2, 1.05, 0},
          {"2. get_devices_count request", "BM_CountRequest", nullptr,
           "BM_CountRequestFloor", 2.0, 1.3, std::nullopt},
          {"3. device arrival notification", "BM_ArrivalNotification",
           "BM_HostRecordingOfNotification", "BM_ArrivalNotificationFloor", 2.0,
           1.3, 2},
      },
      {
          // Twice the ratios of the codec before typed lists went as one
          // block, measured alike: 0.014 and 0.039.
          {"4. codec encode, 1 MiB mixed payload", "BM_CodecEncode",
           "BM_Memcpy", 0.028, 0.078},
          {"4. codec decode, 1 MiB mixed payload", "BM_CodecDecode",
           "BM_Memcpy", std::nullopt, std::nullopt},
          {"4. codec encode, 1 MiB Uint8List", "BM_CodecEncodeUint8List",
           "BM_Memcpy", 0.3, 0.3},
          {"4. codec decode, 1 MiB Uint8List", "BM_CodecDecodeUint8List",
           "BM_Memcpy", 0.3, 0.3},
          {"4. codec encode, 1 MiB Float64List", "BM_CodecEncodeFloat64List",
           "BM_Memcpy", 0.3, 0.3},
          {"4. codec decode, 1 MiB Float64List", "BM_CodecDecodeFloat64List",
           "BM_Memcpy", 0.3, 0.3},
      });
  benchmark::Shutdown();
  return 0;
}
