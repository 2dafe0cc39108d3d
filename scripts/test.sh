#!/bin/bash
# Installs what is missing, then builds and tests both trees: linux (native)
# and windows (mingw-w64, run under Wine on a virtual display). Each step is a
# function named in `steps`; add a step by adding both.
set -euo pipefail
cd "$(dirname "$0")/.."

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
  install_missing_packages "${missing[@]}"
  (cd test/dart_checks && npm ci --no-audit --no-fund --loglevel=error)
}

build_linux() {
  cmake --preset linux
  cmake --build --preset linux
}

build_windows() {
  cmake --preset windows
  cmake --build --preset windows
}

test_linux() {
  ctest --preset linux --parallel "$(nproc)"
}

# Windows programs create windows, which need a display: without DISPLAY,
# the Wine runner gives them a virtual one of its own.
test_windows() {
  env -u DISPLAY ctest --preset windows --parallel "$(nproc)"
}

# The Linux suite under ASan, LeakSanitizer and UBSan: any report, a leak
# included, fails its test.
build_linux_asan() {
  cmake --preset linux-asan
  cmake --build --preset linux-asan
}

test_linux_asan() {
  ctest --preset linux-asan --parallel "$(nproc)"
}

# Each libFuzzer target for 60 seconds, under ASan and UBSan.
fuzz() {
  scripts/fuzz.sh 60
}

steps=(
  install_packages
  install_dart_checks
  build_linux
  build_windows
  test_linux
  test_windows
  build_linux_asan
  test_linux_asan
  fuzz
)

for step in "${steps[@]}"; do
  echo "=== ${step}"
  "${step}"
done
