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

# Runs the Windows build of the demo under Wine with ARGUMENTS, on the display
# that DISPLAY names, and returns the demo's exit status.
run_windows_demo() {
  local -r wine_prefix="$PWD/build/windows/wine-prefix"
  local -r demo=(cmake/run-under-wine "$wine_prefix"
    build/windows/bin/sorvane_demo.exe "$@")
  local status=0
  if [[ -t 0 ]]; then
    # As the terminal's foreground job the demo alone gets Ctrl+C, which
    # would otherwise end the virtual display under it too.
    set -m
    "${demo[@]}" &
    fg >/dev/null || status=$?
  else
    "${demo[@]}" || status=$?
  fi
  # The Wine server outlives the demo by design; it must end before the
  # virtual display does, which it would otherwise complain about.
  WINEPREFIX="$wine_prefix" /usr/lib/wine/wineserver -k
  return "$status"
}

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
if [[ -n "${DISPLAY-}" ]]; then
  run_windows_demo "$@"
  exit
fi
exec xvfb-run -a bash -c "$(declare -f run_windows_demo)"'
  run_windows_demo "$@"' bash "$@"
