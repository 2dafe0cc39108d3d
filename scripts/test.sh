#!/bin/bash
# Installs what is missing, then builds and tests both trees: linux (native)
# and windows (mingw-w64, run under Wine on a virtual display), then the
# linux tree under sanitizers, and fuzzes. Each step is a function named in
# `steps`; add a step by adding both. Each step's output goes to its log in
# build/logs/, shown only when the step fails. The run ends with one line
# per suite and the verdict line `tests: N passed, N failed`, which CI reads.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: scripts/test.sh [--quick]
       scripts/test.sh --help

Installs what is missing, builds and tests the linux and windows trees, the
linux tree again under ASan, LeakSanitizer and UBSan, and fuzzes each target
for 60 s. Prints a line per step, then a line per suite, the verdict line
"tests: N passed, N failed" and the time taken. Each step's output is in
build/logs/STEP.log.
  --quick  only both trees, without sanitizers or fuzzing, for a first look
  --help   print this text, build nothing
USAGE
}

quick=false
for argument in "$@"; do
  case "$argument" in
    --quick) quick=true ;;
    --help | -h)
      usage
      exit 0
      ;;
    *)
      echo "scripts/test.sh: unknown argument \"$argument\"" >&2
      usage >&2
      exit 2
      ;;
  esac
done

# libbenchmark-dev, so that the linux tree builds the benchmarks too; clang
# and its runtimes for the fuzz targets; clang-19 and its Python binding for
# the windows tree's checks of the plugin's sources under MSVC's warnings.
readonly packages=(
  cmake ninja-build g++ googletest libbenchmark-dev
  # valgrind for callgrind's header, which the benchmarks include.
  valgrind
  g++-mingw-w64-x86-64-posix wine64 xvfb xauth
  clang libclang-rt-dev clang-19 python3-clang-19
)

source scripts/install_missing_packages.sh
source scripts/quiet_steps.sh
source scripts/interruptible.sh

# Each step runs where `set -e` does not hold, so a step joins its commands
# with && and returns the status of the first that failed.

install_packages() {
  install_missing_packages "${packages[@]}"
}

# Node.js and npm from Debian for the Dart checks, where the machine has no
# node or npm (a Node.js of another source may bring its own npm, which
# Debian's npm conflicts with); then the checks' packages, from the lock file.
install_dart_checks() {
  local missing=()
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  install_missing_packages "${missing[@]}" &&
    (cd test/dart_checks && npm ci --no-audit --no-fund --loglevel=error)
}

# Configures and builds PRESET's tree.
configure_and_build() {
  cmake --preset "$1" && cmake --build --preset "$1"
}

build_linux() {
  locked_to_tree linux configure_and_build linux
}

build_windows() {
  locked_to_tree windows configure_and_build windows
}

# The suites' lines, in the order they ran, and their totals.
suite_lines=()
tests_passed=0
tests_failed=0

# Runs the tests of PRESET through COMMAND PREFIX, if any, and notes the
# suite's line and its counts from ctest's summary, "N% tests passed, N tests
# failed out of N". Interrupted, the tests that plug the test device unplug
# it and end.
run_suite() {
  local preset="$1"
  shift
  local status=0 log="$build_logs/ctest-$preset.log"
  run_interruptibly "$@" ctest --preset "$preset" --parallel "$(nproc)" \
    --output-log "$log" || status=$?
  local summary total=0 failed=0
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of' \
    "$log" | tail -n 1 || true)"
  if [[ "$summary" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed="${BASH_REMATCH[1]}"
    total="${BASH_REMATCH[2]}"
  elif ((status != 0)); then
    failed=1
  fi
  tests_passed=$((tests_passed + total - failed))
  tests_failed=$((tests_failed + failed))
  suite_lines+=("$(printf '%-11s %s passed, %s failed' "$preset:" \
    "$((total - failed))" "$failed")")
  return "$status"
}

test_linux() {
  run_suite linux
}

# Windows programs create windows, which need a display: without DISPLAY,
# the Wine runner gives them a virtual one of its own.
test_windows() {
  run_suite windows env -u DISPLAY
}

# The Linux suite under ASan, LeakSanitizer and UBSan: any report, a leak
# included, fails its test.
build_linux_asan() {
  locked_to_tree linux-asan configure_and_build linux-asan
}

test_linux_asan() {
  run_suite linux-asan
}

# Each libFuzzer target for 60 seconds, under ASan and UBSan.
fuzz() {
  local status=0
  run_interruptibly scripts/fuzz.sh 60 || status=$?
  local result="no input broke a target in 60 s each"
  if ((status != 0)); then
    result="failed (exit status $status)"
  fi
  suite_lines+=("$(printf '%-11s %s' fuzz: "$result")")
  return "$status"
}

steps=(
  install_packages
  install_dart_checks
  build_linux
  build_windows
  test_linux
  test_windows
)
if ! $quick; then
  steps+=(
    build_linux_asan
    test_linux_asan
    fuzz
  )
fi

# Prints the suites' lines, the verdict and the time taken.
print_verdict() {
  echo
  if ((${#suite_lines[@]} > 0)); then
    printf '%s\n' "${suite_lines[@]}"
  fi
  echo "tests: $tests_passed passed, $tests_failed failed"
  echo "took $((SECONDS / 60)) min $((SECONDS % 60)) s"
}

failed_steps=()
for step in "${steps[@]}"; do
  printf '%-20s ' "$step"
  started=$SECONDS
  status=0
  mkdir -p "$build_logs"
  "$step" >"$build_logs/$step.log" 2>&1 || status=$?
  if ((status == 130)); then
    echo "interrupted"
    print_verdict
    exit 130
  fi
  if ((status != 0)); then
    failed_steps+=("$step")
    echo "FAILED after $((SECONDS - started)) s"
    show_failure "$step" "$build_logs/$step.log" "$status"
    # A tree that did not build has nothing to test.
    if [[ "$step" != test_* ]]; then
      break
    fi
    continue
  fi
  echo "ok ($((SECONDS - started)) s)"
done
print_verdict
if ((${#failed_steps[@]} > 0)); then
  exit 1
fi
