#!/bin/bash
# Builds the benchmarks in the linux-release preset (Release, -O2) and runs
# them: Google Benchmark's table, then one line per figure. Installs what is
# missing first. Arguments pass through to the program, e.g.
#   scripts/bench.sh --benchmark_repetitions=21
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install_missing_packages.sh

install_missing_packages cmake ninja-build g++ googletest libbenchmark-dev
cmake --preset linux-release
cmake --build --preset linux-release --target sorvane_benchmarks
echo
exec build/linux-release/bin/sorvane_benchmarks "$@"
