#!/bin/bash
# Plugs the test device in or out of the Wine prefix the demo runs in, or
# says whether it is plugged in. Run from a second terminal while
# `scripts/demo.sh --wine --watch` runs, plug and unplug make Windows tell the
# demo's window of a device interface's arrival or removal. Installs what is
# missing and builds the loader first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: scripts/test_device.sh plug|unplug|status
       scripts/test_device.sh --help

Plugs the test device in or out of the Wine prefix of scripts/demo.sh --wine
and of the windows tree's tests (build/windows/wine-prefix), or says whether
it is plugged in. Each says what it found and did: "plugged in", "was
plugged in: replugged", "unplugged", "not plugged in".

Exit status: 0 when done, 1 when the loader failed, 2 for a bad command line,
3 when another run holds the test device, 130 when interrupted.
USAGE
}

case "${1-}" in
  --help | -h)
    usage
    exit 0
    ;;
esac
if [[ $# -ne 1 || ! "$1" =~ ^(plug|unplug|status)$ ]]; then
  if (($# == 0)); then
    echo "scripts/test_device.sh: plug, unplug or status is missing" >&2
  else
    echo "scripts/test_device.sh: unknown arguments \"$*\"" >&2
  fi
  usage >&2
  exit 2
fi

source scripts/install_missing_packages.sh
source scripts/quiet_steps.sh
source scripts/interruptible.sh
install_missing_packages cmake ninja-build googletest \
  g++-mingw-w64-x86-64-posix wine64 xvfb xauth
build_quietly windows test_device
status=0
run_interruptibly --wine cmake/run-under-wine "$PWD/build/windows/wine-prefix" \
  build/windows/bin/test_device.exe "$1" || status=$?
exit "$status"
