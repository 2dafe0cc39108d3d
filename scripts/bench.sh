#!/bin/bash
# Builds the benchmarks in the linux-release preset (Release, -O2) and runs
# them: Google Benchmark's table, then one line per figure. Installs what is
# missing first. Arguments pass through to the program, e.g.
#   scripts/bench.sh --benchmark_repetitions=21
# With --instructions first, runs them under callgrind instead and prints
# the instructions of each operation and the figures as their ratios, the
# same in every run; callgrind's dumps stay in build/linux-release/callgrind/
# for callgrind_annotate.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install_missing_packages.sh

install_missing_packages cmake ninja-build g++ googletest libbenchmark-dev \
  valgrind
cmake --preset linux-release
cmake --build --preset linux-release --target sorvane_benchmarks
echo
readonly program=build/linux-release/bin/sorvane_benchmarks
if [[ "${1:-}" != --instructions ]]; then
  exec "$program" "$@"
fi
shift
readonly dumps=build/linux-release/callgrind
rm -rf "$dumps"
mkdir -p "$dumps"
exec valgrind --tool=callgrind --collect-atstart=no --quiet \
  --callgrind-out-file="$dumps/callgrind.out" \
  "$program" --instructions="$dumps/callgrind.out" "$@"
