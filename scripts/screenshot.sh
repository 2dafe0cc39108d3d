#!/bin/bash
# Takes a picture of the window of `scripts/demo.sh --wine --watch` on the X
# display that DISPLAY names, with the cookie of XAUTHORITY if it needs one,
# and writes it to FILE as a PNG, which any image viewer opens. The watch
# prints the command, with both, when its window is on a virtual display.
# Installs what is missing first.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: scripts/screenshot.sh FILE
       scripts/screenshot.sh --help

Writes a picture of the window "sorvane_demo --watch" on the X display that
DISPLAY names to FILE, as a PNG; a relative FILE is taken from the current
folder. The watch of scripts/demo.sh --wine --watch prints the whole command
when its window is on a virtual display.

Exit status: 0 when written, 1 when the window could not be pictured, 2 for
a bad command line or no DISPLAY.
USAGE
}

# Prints what is wrong with the command line and the usage; exits 2.
refuse() {
  echo "scripts/screenshot.sh: $1" >&2
  usage >&2
  exit 2
}

case "${1-}" in
  --help | -h)
    usage
    exit 0
    ;;
esac
if (($# != 1)) || [[ -z "$1" || "$1" == -* ]]; then
  refuse "FILE is needed, and only it"
fi
if [[ -z "${DISPLAY-}" ]]; then
  refuse "DISPLAY is unset: it names the display of the window"
fi
readonly file="$1"
readonly title="sorvane_demo --watch"

source "$(dirname "$0")/install_missing_packages.sh"
install_missing_packages x11-apps netpbm
# Into a file beside FILE first, so that a failed picture leaves no FILE.
partial="$(mktemp "$file.XXXXXX")"
readonly partial
trap 'rm -f "$partial"' EXIT
if ! xwd -silent -display "$DISPLAY" -name "$title" |
  xwdtopnm -quiet | pnmtopng -quiet >"$partial"; then
  echo "scripts/screenshot.sh: no picture of the window \"$title\" on" \
    "$DISPLAY" >&2
  exit 1
fi
# mktemp makes it readable by its owner only.
chmod "$(printf %o $((0666 & ~$(umask))))" "$partial"
mv -f "$partial" "$file"
echo "wrote $file"
