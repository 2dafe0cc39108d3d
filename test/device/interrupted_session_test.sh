#!/bin/bash
# An interrupt of the demo's scripted session under Wine once it has plugged
# a test device in: the session unplugs it and exits 130, leaving neither
# device's service, driver file or device node in the prefix. Each row
# interrupts one way: SIGINT to the program, which Wine makes the console's
# Ctrl+C, once or twice in a row; SIGTERM to a script that runs it as the
# scripts do; or a terminal's Ctrl+C, SIGINT to the script's whole process
# group, which reaches the program from the terminal and again from the
# script. Each interrupts once the session has plugged in the test device, or
# later the HID test device.
#   interrupted_session_test.sh REPOSITORY RUNNER PREFIX DEMO TEST_DEVICE
set -uo pipefail

readonly repository="$1" runner="$2" prefix="$3" demo="$4" test_device="$5"
readonly drivers="$prefix/drive_c/windows/system32/drivers"
log="$(mktemp)"
readonly log
trap 'rm -f "$log"' EXIT

# Runs the demo as the scripts do, in place of the calling shell.
run_script() {
  exec bash -c 'source "$1/scripts/interruptible.sh"; shift
    run_interruptibly "$@"' bash "$repository" \
    "$runner" "$prefix" "$demo" >"$log" 2>&1
}

# Starts the session the way ROW names and sets `session` to the process to
# wait for, `target` to what to signal.
start_session() {
  case "$1" in
    program)
      "$runner" "$prefix" "$demo" >"$log" 2>&1 &
      ;;
    script)
      run_script &
      ;;
    terminal)
      # A job of its own process group, as a terminal's foreground job is,
      # which the terminal's Ctrl+C signals whole: the script and the program.
      set -m
      run_script &
      set +m
      ;;
  esac
  session=$!
  target="$session"
  [[ "$1" != terminal ]] || target="-$session"
}

# name | how it starts | signals | the driver whose file starts the signals
readonly rows=(
  "SIGINT to the program|program|INT|sorvane_test_device"
  "SIGTERM to the script|script|TERM|sorvane_test_device"
  "SIGINT to the program during the HID test device|program|INT|sorvane_test_hid"
  "two SIGINTs to the program during the HID test device|program|INT INT|sorvane_test_hid"
  "Ctrl+C at a terminal during the HID test device|terminal|INT|sorvane_test_hid"
  "SIGTERM to the script during the HID test device|script|TERM|sorvane_test_hid"
)

failures=0
for row in "${rows[@]}"; do
  IFS='|' read -r name how signals plugged <<<"$row"
  driver="$drivers/$plugged.sys"
  problems=()
  start_session "$how"
  for ((tries = 0; tries < 3000; ++tries)); do
    [[ -f "$driver" ]] && break
    kill -0 "$session" 2>/dev/null || break
    sleep 0.01
  done
  if [[ -f "$driver" ]]; then
    for signal in $signals; do
      kill "-$signal" -- "$target"
    done
  else
    problems+=("the session did not plug the test device in")
  fi
  status=0
  wait "$session" || status=$?
  ((status == 130)) || problems+=("exit status $status, not 130")
  for left in "$drivers"/sorvane_test_*.sys; do
    [[ ! -f "$left" ]] || problems+=("${left##*/} is left in the prefix")
  done
  for device in "" hid; do
    state="$("$runner" "$prefix" "$test_device" status $device 2>&1 |
      tr -d '\r')"
    [[ "$state" == "not plugged in" ]] ||
      problems+=("test_device status $device: $state")
  done
  if ((${#problems[@]} > 0)); then
    failures=$((failures + 1))
    echo "FAILED $name:"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  session: /' "$log"
    "$runner" "$prefix" "$test_device" unplug >/dev/null 2>&1
    "$runner" "$prefix" "$test_device" unplug hid >/dev/null 2>&1
  fi
done
if ((failures > 0)); then
  exit 1
fi
echo "every row held"
