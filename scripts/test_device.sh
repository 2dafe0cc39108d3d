#!/bin/bash
# Plugs the test device in or out of the Wine prefix the demo runs in:
#   scripts/test_device.sh plug|unplug
# Run from a second terminal while `scripts/demo.sh --wine --watch` runs, it
# makes Windows tell the demo's window of a device interface's arrival or
# removal. Installs what is missing and builds the loader first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -ne 1 || ( "$1" != plug && "$1" != unplug ) ]]; then
  echo "usage: scripts/test_device.sh plug|unplug" >&2
  exit 2
fi

source scripts/install_missing_packages.sh
install_missing_packages cmake ninja-build googletest \
  g++-mingw-w64-x86-64-posix wine64 xvfb xauth
if [[ ! -f build/windows/CMakeCache.txt ]]; then
  cmake --preset windows
fi
cmake --build --preset windows --target test_device
exec cmake/run-under-wine "$PWD/build/windows/wine-prefix" \
  build/windows/bin/test_device.exe "$1"
