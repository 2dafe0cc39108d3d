#!/bin/bash
# Builds the benchmarks in the linux-release preset (Release, -O2) and runs
# them: Google Benchmark's table, then one line per figure. Installs what is
# missing first. With --instructions, runs them under callgrind instead and
# prints the instructions of each operation and the figures as their ratios,
# the same in every run; callgrind's dumps stay in
# build/linux-release/callgrind/ for callgrind_annotate.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: scripts/bench.sh [--instructions] [--benchmark_FLAG=VALUE...]
       scripts/bench.sh --help

Builds sorvane_benchmarks (preset linux-release) and runs it: times by
default, instructions under callgrind with --instructions. Google Benchmark's
flags pass through, e.g. --benchmark_repetitions=31 or
--benchmark_filter=Count; the options may come in any order.
USAGE
}

instructions=false
benchmark_arguments=()
for argument in "$@"; do
  case "$argument" in
    --instructions) instructions=true ;;
    --help | -h)
      usage
      exit 0
      ;;
    --benchmark_*) benchmark_arguments+=("$argument") ;;
    *)
      echo "scripts/bench.sh: unknown argument \"$argument\"" >&2
      usage >&2
      exit 2
      ;;
  esac
done

source scripts/install_missing_packages.sh
source scripts/quiet_steps.sh

install_missing_packages cmake ninja-build g++ googletest libbenchmark-dev \
  valgrind
build_quietly linux-release sorvane_benchmarks
readonly program=build/linux-release/bin/sorvane_benchmarks
if ! $instructions; then
  exec "$program" "${benchmark_arguments[@]}"
fi
readonly dumps=build/linux-release/callgrind
rm -rf "$dumps"
mkdir -p "$dumps"
exec valgrind --tool=callgrind --collect-atstart=no --quiet \
  --callgrind-out-file="$dumps/callgrind.out" \
  "$program" --instructions="$dumps/callgrind.out" "${benchmark_arguments[@]}"
