#!/bin/bash
# Builds the libFuzzer targets (preset linux-fuzz: clang, ASan, UBSan) and
# runs each for SECONDS, 60 by default, from its corpus in fuzz/corpus/.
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

usage() {
  cat <<'USAGE'
usage: scripts/fuzz.sh [SECONDS] [-LIBFUZZER_FLAG=VALUE...]
       scripts/fuzz.sh --help

Builds the libFuzzer targets (preset linux-fuzz) and runs each for SECONDS,
a positive whole number, 60 by default. libFuzzer's flags pass through, e.g.
  scripts/fuzz.sh 3600 -fork=14
A flag that libFuzzer does not take fails the run, as does an input that
breaks a target.
USAGE
}

# Prints what is wrong with the command line and the usage; exits 2.
refuse() {
  echo "scripts/fuzz.sh: $1" >&2
  usage >&2
  exit 2
}

seconds=60
if (($# > 0)) && [[ "$1" != -* || "$1" =~ ^-[0-9] ]]; then
  if [[ ! "$1" =~ ^[0-9]+$ ]] || ((10#$1 == 0)); then
    refuse "SECONDS must be a positive whole number, not \"$1\""
  fi
  seconds=$((10#$1))
  shift
fi
for option in "$@"; do
  case "$option" in
    --help | -h | -help=1)
      usage
      exit 0
      ;;
    -[a-z]*=*) ;;
    *) refuse "\"$option\" is not SECONDS first nor a flag -NAME=VALUE" ;;
  esac
done
readonly seconds
readonly build=build/linux-fuzz
readonly targets=(standard_codec_fuzzer channel_fuzzer window_message_fuzzer
  device_broadcast_fuzzer input_devices_fuzzer)

source scripts/install_missing_packages.sh
source scripts/quiet_steps.sh

install_missing_packages cmake ninja-build googletest clang libclang-rt-dev
build_quietly linux-fuzz

mkdir -p "$build/crashes"
for target in "${targets[@]}"; do
  echo "=== ${target}, ${seconds} s"
  mkdir -p "$build/corpus/$target"
  log="$build/$target.log"
  status=0
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 \
    -close_fd_mask=2 -print_funcs=0 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target-" "$@" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  # libFuzzer warns of a flag it does not take, and runs on without it.
  if grep -E '^WARNING: .*flag' "$log" >&2; then
    echo "${target}: libFuzzer refused a flag; the log is in $log" >&2
    exit 2
  fi
  if ((status != 0)); then
    tail -n 100 "$log"
    echo "${target} failed: the input is in $build/crashes/, the log in $log"
    exit 1
  fi
  tail -n 6 "$log"
done
