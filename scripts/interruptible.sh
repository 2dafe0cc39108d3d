# Sourced by the scripts that run a program a person may interrupt. Defines
#   run_interruptibly [--wine] COMMAND [ARGUMENT...]
# which runs COMMAND with this script's standard input and returns its exit
# status. SIGINT or SIGTERM reaching the script reaches COMMAND as SIGINT,
# which under Wine is the console's Ctrl+C: the demo and the test device's
# loader then unplug the test device and exit. After an interrupt it returns
# 130, whatever COMMAND returned. SIGHUP, a terminal's closing, does as
# SIGTERM does. With --wine, COMMAND runs a Wine program, which SIGTERM or
# SIGHUP would end at once, unplugging nothing: unless it reads a terminal,
# it runs in a session of its own, so that only the script's SIGINT reaches
# it, not a terminal's Ctrl+C nor a signal to the script's process group,
# nor the programs that Wine starts beside it there, such as the desktop
# process, which a Ctrl+C would end for every later program of the Wine
# server; it runs with SIGTERM and SIGHUP ignored either way; and as a Wine
# program ignores SIGINT while it starts, the script sends it again every
# interrupt_repeat seconds until the program has ended. And from the moment
# it is sourced, SIGINT, SIGTERM or SIGHUP ends the script with 130 once the
# step it is in has ended, so that no interrupt is lost before COMMAND
# starts.

trap 'exit 130' INT TERM HUP

readonly interrupt_repeat=0.2

run_interruptibly() {
  local interrupted=false wine=false ignored=() child status relay='' output
  if [[ "$1" == --wine ]]; then
    wine=true
    ignored=(TERM HUP)
    shift
  fi
  # Wine draws a program's output to a terminal as a screen of its own, a
  # character at a time, which mixes two threads' lines letter by letter and
  # loses what is not drawn yet when the program ends. A pipe keeps Wine's
  # drawing out; its end, which only the end of the output ends, writes to
  # the terminal, and the function returns once all is written.
  if $wine && [[ -t 1 ]]; then
    exec {output}> >(trap '' INT TERM; exec cat)
    relay=$!
  fi
  # In the background, so that a trap runs while it runs. A background
  # command reads /dev/null unless told otherwise, and ignores SIGINT unless
  # told otherwise: a Ctrl+C before the program takes SIGINT itself then
  # ends it.
  (
    trap - INT
    if ((${#ignored[@]} > 0)); then
      trap '' "${ignored[@]}"
    fi
    if [[ -n "$relay" ]]; then
      if [[ -t 2 ]]; then
        exec 2>&"$output"
      fi
      exec >&"$output" {output}>&-
    fi
    if $wine && [[ ! -t 0 ]]; then
      exec setsid "$@"
    fi
    exec "$@"
  ) <&0 &
  child=$!
  trap 'interrupted=true; kill -INT "$child" 2>/dev/null || true' INT TERM HUP
  # A trap ends `wait` early, so it waits again until COMMAND has ended.
  while :; do
    status=0
    if $interrupted && $wine; then
      sleep "$interrupt_repeat" </dev/null >/dev/null 2>&1 &
      wait -n "$child" $! || status=$?
    else
      wait "$child" || status=$?
    fi
    if ! kill -0 "$child" 2>/dev/null; then
      break
    fi
    if $interrupted && $wine; then
      kill -INT "$child" 2>/dev/null || true
    fi
  done
  if [[ -n "$relay" ]]; then
    exec {output}>&-
    wait "$relay" || true
  fi
  trap 'exit 130' INT TERM HUP
  if $interrupted; then
    return 130
  fi
  return "$status"
}
