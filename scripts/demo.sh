#!/bin/bash
# Builds sorvane_demo and runs it, by default its scripted session.
# Natively by default; with --wine, the Windows build of the demo with the
# plugin's DLL and a real window, under Wine on the display that DISPLAY
# names, where --watch shows its window, or on a virtual display when none is
# set. Installs what is missing first. Ctrl+C, or SIGTERM, unplugs the test
# device if the demo plugged it in, or the watch saw it plugged in, and
# exits 130.
set -euo pipefail
# Paths on the command line are taken from the caller's folder.
readonly caller_folder="$PWD"
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: scripts/demo.sh [--wine] [--plugin PATH] [--interactive | --watch]
       scripts/demo.sh --help

Builds sorvane_demo and runs its scripted session, which checks every reply
of the plugin against the channel contract.
  --wine         the Windows build, under Wine, with the plugin's DLL, a real
                 window and the test device, which Windows announces
  --plugin PATH  load the plugin library at PATH instead of the built one
  --interactive  read commands from standard input (help lists them)
  --watch        Windows only (with --wine): show the window and watch the
                 devices that Windows announces, until Ctrl+C
  --help         print this text, build nothing
The options may come in any order; all but --wine go to the demo, a
relative PATH as the path from the current folder.

Exit status: 0 when every reply held, 1 when one differed, 2 for a bad
command line or a demo that cannot run, 3 when another run holds the test
device, 130 when interrupted; a failed build exits with the build's status.
USAGE
}

# Prints what is wrong with the command line and the usage; exits 2.
refuse() {
  echo "scripts/demo.sh: $1" >&2
  usage >&2
  exit 2
}

preset=linux
mode=
plugin=
demo_arguments=()
while (($# > 0)); do
  case "$1" in
    --wine) preset=windows ;;
    --help | -h)
      usage
      exit 0
      ;;
    --interactive | --watch)
      if [[ -n "$mode" && "$mode" != "$1" ]]; then
        refuse "--interactive and --watch exclude each other"
      fi
      mode="$1"
      ;;
    --plugin)
      if (($# < 2)) || [[ -z "$2" || "$2" == --* ]]; then
        refuse "--plugin needs a PATH"
      fi
      if [[ -n "$plugin" ]]; then
        refuse "--plugin is given more than once"
      fi
      plugin="$(cd "$caller_folder" && realpath -m -s -- "$2")"
      demo_arguments+=("$1" "$plugin")
      shift
      ;;
    *) refuse "unknown argument \"$1\"" ;;
  esac
  shift
done
if [[ -n "$mode" ]]; then
  demo_arguments+=("$mode")
fi

if [[ "$preset" == linux && "$mode" == --watch ]]; then
  refuse "--watch needs --wine: off Windows there is no window to watch"
fi

source scripts/install_missing_packages.sh
source scripts/quiet_steps.sh
source scripts/interruptible.sh

packages=(cmake ninja-build g++ googletest)
if [[ "$preset" == windows ]]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64 xvfb xauth)
fi
install_missing_packages "${packages[@]}"
build_quietly "$preset" sorvane_demo

status=0
if [[ "$preset" == linux ]]; then
  run_interruptibly build/linux/bin/sorvane_demo "${demo_arguments[@]}" ||
    status=$?
else
  # Without DISPLAY the Wine runner gives the demo the virtual display of the
  # prefix's Wine session, which outlives a Ctrl+C in the terminal and ends
  # with the session.
  # Only the interactive session reads standard input.
  input=/dev/null
  if [[ "$mode" == --interactive ]]; then
    input=/dev/stdin
  fi
  run_interruptibly --wine cmake/run-under-wine \
    "$PWD/build/windows/wine-prefix" \
    build/windows/bin/sorvane_demo.exe "${demo_arguments[@]}" <"$input" ||
    status=$?
fi
exit "$status"
