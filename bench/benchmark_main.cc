// Runs the benchmarks, prints the usual table and then the figures: the cost
// the plugin adds to window messages, count requests and notifications as
// ratios against floors measured in the same run, and the codec's
// throughput against memcpy.

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "figures.h"

namespace {

// Flags that come before the command line's, which can override them:
// repetitions interleaved at random, so that a floor and its operation meet
// the same disturbances, with their medians reported.
const char* const kDefaultFlags[] = {
    "--benchmark_repetitions=15",
    "--benchmark_min_time=0.1",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_display_aggregates_only=true",
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = {argv[0]};
  for (const char* flag : kDefaultFlags) {
    arguments.push_back(const_cast<char*>(flag));
  }
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int argument_count = static_cast<int>(arguments.size());
  benchmark::Initialize(&argument_count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argument_count,
                                             arguments.data())) {
    return 1;
  }
  sorvane_bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintFigures(
      {
          {"1. dismissed window message", "BM_DismissedWindowMessage", nullptr,
           "BM_DismissedWindowMessageFloor", 1.2, 0},
          {"2. get_devices_count request", "BM_CountRequest", nullptr,
           "BM_CountRequestFloor", 2.0, std::nullopt},
          {"3. device arrival notification", "BM_ArrivalNotification",
           "BM_HostRecordingOfNotification", "BM_ArrivalNotificationFloor", 2.0,
           2},
      },
      {
          {"4. codec encode, 1 MiB mixed payload", "BM_CodecEncode",
           "BM_Memcpy", 0.014},
          {"4. codec decode, 1 MiB mixed payload", "BM_CodecDecode",
           "BM_Memcpy", std::nullopt},
          {"4. codec encode, 1 MiB Uint8List", "BM_CodecEncodeUint8List",
           "BM_Memcpy", 0.3},
          {"4. codec decode, 1 MiB Uint8List", "BM_CodecDecodeUint8List",
           "BM_Memcpy", 0.3},
          {"4. codec encode, 1 MiB Float64List", "BM_CodecEncodeFloat64List",
           "BM_Memcpy", 0.3},
          {"4. codec decode, 1 MiB Float64List", "BM_CodecDecodeFloat64List",
           "BM_Memcpy", 0.3},
      });
  benchmark::Shutdown();
  return 0;
}
