#!/bin/bash
# Builds sorvane_demo and runs it, by default its scripted session:
#   scripts/demo.sh [--wine] [DEMO ARGUMENT...]
# Natively by default; with --wine, the Windows build of the demo with the
# plugin's DLL and a real window, under Wine on a virtual display. Installs
# what is missing first. The demo's arguments (see --help) pass through.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install_missing_packages.sh

packages=(cmake ninja-build g++ googletest)
preset=linux
if [[ "${1-}" == --wine ]]; then
  shift
  packages+=(g++-mingw-w64-x86-64-posix wine64 xvfb xauth)
  preset=windows
fi

install_missing_packages "${packages[@]}"
cmake --preset "$preset"
cmake --build --preset "$preset" --target sorvane_demo
echo

if [[ "$preset" == linux ]]; then
  exec build/linux/bin/sorvane_demo "$@"
fi
# The Wine server outlives the demo by design; it is ended before the
# virtual display goes, which it would otherwise complain about.
readonly wine_prefix="$PWD/build/windows/wine-prefix"
exec xvfb-run -a bash -c '
  status=0
  cmake/run-under-wine "$0" build/windows/bin/sorvane_demo.exe "$@" ||
    status=$?
  WINEPREFIX="$0" /usr/lib/wine/wineserver -k
  exit "$status"' "$wine_prefix" "$@"
