#!/bin/bash
# Builds the libFuzzer targets (preset linux-fuzz: clang, ASan, UBSan) and
# runs each for SECONDS, 60 by default, from its corpus in fuzz/corpus/:
#   scripts/fuzz.sh [SECONDS] [LIBFUZZER OPTION...]
# Options pass through, e.g. -fork=14 for a long run on many cores. New
# inputs go to build/linux-fuzz/corpus/, so the committed corpus stays as it
# is. An input that breaks a target, or holds it for 10 s, is saved in
# build/linux-fuzz/crashes/ and fails the run. The targets' own stderr is
# closed, since the platform writes a line for every message it cannot
# decode; sanitizer reports still show, and running a target on a saved
# input shows the property it broke. Each run's output is in
# build/linux-fuzz/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install_missing_packages.sh

readonly seconds="${1:-60}"
shift $(($# > 0 ? 1 : 0))
readonly build=build/linux-fuzz
readonly targets=(standard_codec_fuzzer channel_fuzzer window_message_fuzzer
  device_broadcast_fuzzer)

install_missing_packages cmake ninja-build googletest clang libclang-rt-dev
cmake --preset linux-fuzz
cmake --build --preset linux-fuzz

mkdir -p "$build/crashes"
for target in "${targets[@]}"; do
  echo "=== ${target}, ${seconds} s"
  mkdir -p "$build/corpus/$target"
  log="$build/$target.log"
  if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=10 \
      -close_fd_mask=2 -print_funcs=0 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "$@" \
      "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 100 "$log"
    echo "${target} failed: the input is in $build/crashes/, the log in $log"
    exit 1
  fi
  tail -n 6 "$log"
done
