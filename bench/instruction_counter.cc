#include "instruction_counter.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sorvane_bench {
namespace {

// The file callgrind's dumps are named after; empty while timing.
std::string dump_file;

// The number of dumps made so far.
int dump_count = 0;

// Returns the total of the "totals:" line of the dump at `path`.
uint64_t ReadTotal(const std::string& path) {
  std::ifstream dump(path);
  const std::string prefix = "totals: ";
  for (std::string line; std::getline(dump, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      return std::strtoull(line.c_str() + prefix.size(), nullptr, 10);
    }
  }
  std::fprintf(stderr, "no instruction count in %s\n", path.c_str());
  std::exit(1);
}

}  // namespace

bool CountingInstructions() { return !dump_file.empty(); }

bool StartCountingInstructions(const std::string& file) {
  if (!RUNNING_ON_VALGRIND) {
    return false;
  }
  dump_file = file;
  return true;
}

void BeginCountedRuns() {
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
}

uint64_t EndCountedRuns() {
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS;
  ++dump_count;
  return ReadTotal(dump_file + "." + std::to_string(dump_count));
}

}  // namespace sorvane_bench
