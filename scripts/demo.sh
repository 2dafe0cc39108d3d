#!/bin/bash
# Builds sorvane_demo and runs it, by default its scripted session:
#   scripts/demo.sh [--wine] [DEMO ARGUMENT...]
# Natively by default; with --wine, the Windows build of the demo with the
# plugin's DLL and a real window, under Wine on the display that DISPLAY
# names, where --watch shows its window, or on a virtual display when none is
# set. Installs what is missing first. The demo's arguments (see --help) pass
# through.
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
# Without DISPLAY the Wine runner gives the demo the virtual display of the
# prefix's Wine session, which outlives a Ctrl+C in the terminal and ends
# with the session.
exec cmake/run-under-wine "$PWD/build/windows/wine-prefix" \
  build/windows/bin/sorvane_demo.exe "$@"
