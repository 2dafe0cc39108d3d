#!/bin/bash
# Plugs a test device in or out of the Wine prefix the demo runs in, or
# says whether it is plugged in: the test device, or with `hid` the HID test
# device. Run from a second terminal while `scripts/demo.sh --wine --watch`
# runs, plug and unplug make Windows tell the demo's window of a device
# interface's arrival or removal. Installs what is missing and builds the
# loader first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: scripts/test_device.sh plug|unplug|status [hid]
       scripts/test_device.sh --help

Plugs a test device in or out of the Wine prefix of scripts/demo.sh --wine
and of the windows tree's tests (build/windows/wine-prefix), or says whether
it is plugged in: the test device, or with hid the HID test device (vendor
1209, product 0001), which Windows counts and lists as a raw input device
while it is plugged in:
  scripts/test_device.sh plug hid
  scripts/test_device.sh unplug hid
Each says what it found and did:
  plug    "plugged in", or "was plugged in: replugged"; then, when no demo
          runs in the prefix, that the Wine server ends 10 s later and the
          device with it, leaving its service and driver file installed;
          with hid, that its device node stays and plugs it in again
          whenever a program starts the prefix's Wine server
  unplug  "unplugged", "not plugged in", or "not plugged in: removed the
          service and driver file left installed"
  status  "plugged in", "not plugged in", or "not plugged in, but its
          service or driver file is left installed; unplug removes them"
With hid, unplug and status say "device node, service" where they say
"service" here.
While another run holds the test devices, plug and unplug print "waiting up
to 20 s:" and the run's command line and process, and after 20 s give up
with that line. Ctrl+C or SIGTERM during plug unplugs the device again and
prints "interrupted: the test device is unplugged", or "interrupted: the
test device did not unplug:" and why; with hid, "the HID test device". A
failure prints "test_device plug:", "unplug:" or "status:" and what failed.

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
if [[ $# -lt 1 || $# -gt 2 || ! "$1" =~ ^(plug|unplug|status)$ ||
  ($# -eq 2 && "$2" != hid) ]]; then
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
  build/windows/bin/test_device.exe "$@" </dev/null || status=$?
exit "$status"
