#!/bin/bash
# Interrupts of the demo under Wine once a test device is plugged in: the
# demo unplugs it and exits 130, leaving neither device's service, driver
# file or device node in the prefix. Each row interrupts one session one way:
# the scripted session, which plugs the test device and then the HID test
# device itself, or the watch, for which the device is plugged in from
# outside as from a second terminal; the program alone, a
# script that runs it as the scripts do, or scripts/demo.sh itself in a
# process group of its own, as a terminal runs it, whose Ctrl+C reaches both
# the script and the program. Signals in a row go back to back, or each once
# the log shows that the one before has reached the demo. One row signals as
# the demo's Wine program starts, before anything is plugged in: the run
# ends there, with 130. The other rows run once per test device.
#   interrupted_session_test.sh REPOSITORY RUNNER PREFIX DEMO TEST_DEVICE
set -uo pipefail
# Each background session in a process group of its own, in which SIGINT is
# not ignored, as in a terminal.
set -m

readonly repository="$1" runner="$2" prefix="$3" demo="$4" test_device="$5"
readonly drivers="$prefix/drive_c/windows/system32/drivers"
log="$(mktemp)"
readonly log
trap 'rm -f "$log"' EXIT

# name | the loader's word for it | driver file
readonly devices=(
  "the test device||sorvane_test_device.sys"
  "the HID test device|hid|sorvane_test_hid.sys"
)

# Starts the session of row field HOW and sets `session` to the process, or
# the process group, to signal.
start_session() {
  case "$1" in
    program)
      "$runner" "$prefix" "$demo" >"$log" 2>&1 &
      session=$!
      ;;
    script)
      bash -c 'source "$1/scripts/interruptible.sh"; shift
        run_interruptibly --wine "$@"' bash "$repository" \
        "$runner" "$prefix" "$demo" >"$log" 2>&1 &
      session=$!
      ;;
    watch-program)
      "$runner" "$prefix" "$demo" --watch >"$log" 2>&1 &
      session=$!
      ;;
    demo-script)
      "$repository/scripts/demo.sh" --wine >"$log" 2>&1 </dev/null &
      session=-$!
      ;;
    watch-script)
      "$repository/scripts/demo.sh" --wine --watch >"$log" 2>&1 </dev/null &
      session=-$!
      ;;
  esac
}

# Polls the log for the extended regular expression $1 while the session
# runs, for up to 30 s. Returns whether it appeared.
log_shows() {
  local tries
  for ((tries = 0; tries < 3000; ++tries)); do
    grep -qE -- "$1" "$log" && return 0
    kill -0 "${session#-}" 2>/dev/null || break
    sleep 0.01
  done
  grep -qE -- "$1" "$log"
}

# Polls for up to 30 s until the driver file $1 is in the prefix or the
# session has ended. Returns whether it is there.
driver_appears() {
  local tries
  for ((tries = 0; tries < 3000; ++tries)); do
    [[ -f "$drivers/$1" ]] && return 0
    kill -0 "${session#-}" 2>/dev/null || break
    sleep 0.01
  done
  [[ -f "$drivers/$1" ]]
}

# Polls for up to 30 s until the session's script runs the demo's Wine
# program, or has ended. Returns whether it runs it.
wine_program_starts() {
  local tries
  for ((tries = 0; tries < 3000; ++tries)); do
    pgrep -P "${session#-}" -f "${demo##*/}" >/dev/null && return 0
    kill -0 "${session#-}" 2>/dev/null || break
    sleep 0.01
  done
  return 1
}

# name | how it starts | who plugs the device, or "nobody yet" to signal as
# the Wine program starts | signals in a row | what shows that a signal
# reached the demo
readonly rows=(
  "SIGINT to the process group of scripts/demo.sh --wine as Wine starts|demo-script|nobody yet|INT|"
  "SIGINT to the scripted session|program|session|INT|"
  "two SIGINTs to the scripted session|program|session|INT INT|"
  "SIGTERM to a script that runs the scripted session|script|session|TERM|"
  "two SIGINTs to the process group of scripts/demo.sh --wine|demo-script|session|INT INT|"
  "SIGTERM to the process group of scripts/demo.sh --wine|demo-script|session|TERM|"
  "SIGINT to the watch|watch-program|outside|INT|"
  "two SIGINTs to the process group of scripts/demo.sh --wine --watch|watch-script|outside|INT INT|cancel\(\) on sorvane/device_changes"
  "SIGTERM to the process group of scripts/demo.sh --wine --watch|watch-script|outside|TERM|"
)

failures=0
for row in "${rows[@]}"; do
  IFS='|' read -r row_name how plugger signals reached <<<"$row"
  for device in "${devices[@]}"; do
    IFS='|' read -r device_name word driver <<<"$device"
    name="$row_name, $device_name plugged in"
    if [[ "$plugger" == "nobody yet" ]]; then
      [[ "$device" == "${devices[0]}" ]] || continue
      name="$row_name"
    fi
    # scripts/demo.sh runs the windows preset's tree, in its prefix.
    if [[ "$how" == *-script && "$(realpath -m -- "$prefix")" != \
      "$(realpath -m -- "$repository/build/windows/wine-prefix")" ]]; then
      echo "skipped $name: the tree is not the windows preset's"
      continue
    fi
    problems=()
    start_session "$how"
    if [[ "$plugger" == outside ]]; then
      if log_shows 'closing the window ends'; then
        "$runner" "$prefix" "$test_device" plug $word >/dev/null 2>&1 ||
          problems+=("test_device plug $word failed")
      else
        problems+=("the watch did not start")
      fi
    fi
    if [[ "$plugger" == "nobody yet" ]]; then
      wine_program_starts || problems+=("the Wine program did not start")
    elif ! driver_appears "$driver"; then
      problems+=("$device_name is not plugged in")
    fi
    if ((${#problems[@]} == 0)); then
      first=true
      for signal in $signals; do
        if ! $first && [[ -n "$reached" ]]; then
          log_shows "$reached" ||
            problems+=("no /$reached/ after the first signal")
        fi
        first=false
        kill "-$signal" -- "$session" 2>/dev/null
      done
    fi
    for ((tries = 0; tries < 3000; ++tries)); do
      kill -0 "${session#-}" 2>/dev/null || break
      sleep 0.01
    done
    if kill -0 "${session#-}" 2>/dev/null; then
      problems+=("the session went on for 30 s after the signals")
      kill -KILL -- "$session"
    fi
    status=0
    wait "${session#-}" || status=$?
    ((status == 130)) || problems+=("exit status $status, not 130")
    if grep -q '^Every reply' "$log"; then
      problems+=("the session ran to its end")
    fi
    for each in "${devices[@]}"; do
      IFS='|' read -r each_name each_word each_driver <<<"$each"
      [[ ! -f "$drivers/$each_driver" ]] ||
        problems+=("the driver file of $each_name is left in the prefix")
      state="$("$runner" "$prefix" "$test_device" status $each_word 2>&1)"
      [[ "$state" == "not plugged in" ]] ||
        problems+=("$each_name, status: $state")
    done
    if ((${#problems[@]} > 0)); then
      failures=$((failures + 1))
      echo "FAILED $name:"
      printf '  %s\n' "${problems[@]}"
      sed 's/^/  session: /' "$log"
      for each in "${devices[@]}"; do
        IFS='|' read -r each_name each_word each_driver <<<"$each"
        "$runner" "$prefix" "$test_device" unplug $each_word >/dev/null 2>&1
      done
    fi
  done
done
if ((failures > 0)); then
  exit 1
fi
echo "every row held"
