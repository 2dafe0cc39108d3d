#!/bin/bash
# An interrupt of the demo's scripted session under Wine once it has plugged
# the test device in: the session unplugs it and exits 130, leaving neither
# its service nor its driver file in the prefix. Each row interrupts one way:
# SIGINT to the program, which Wine makes the console's Ctrl+C, or SIGTERM to
# a script that runs it as the scripts do.
#   interrupted_session_test.sh REPOSITORY RUNNER PREFIX DEMO TEST_DEVICE
set -uo pipefail

readonly repository="$1" runner="$2" prefix="$3" demo="$4" test_device="$5"
readonly driver="$prefix/drive_c/windows/system32/drivers/sorvane_test_device.sys"
log="$(mktemp)"
readonly log
trap 'rm -f "$log"' EXIT

# Starts the session the way ROW names and sets `session` to the process to
# signal.
start_session() {
  case "$1" in
    program)
      "$runner" "$prefix" "$demo" >"$log" 2>&1 &
      ;;
    script)
      bash -c 'source "$1/scripts/interruptible.sh"; shift
        run_interruptibly "$@"' bash "$repository" \
        "$runner" "$prefix" "$demo" >"$log" 2>&1 &
      ;;
  esac
  session=$!
}

# name | how it starts | signal
readonly rows=(
  "SIGINT to the program|program|INT"
  "SIGTERM to the script|script|TERM"
)

failures=0
for row in "${rows[@]}"; do
  IFS='|' read -r name how signal <<<"$row"
  problems=()
  start_session "$how"
  for ((tries = 0; tries < 3000; ++tries)); do
    [[ -f "$driver" ]] && break
    kill -0 "$session" 2>/dev/null || break
    sleep 0.01
  done
  if [[ -f "$driver" ]]; then
    kill "-$signal" "$session"
  else
    problems+=("the session did not plug the test device in")
  fi
  status=0
  wait "$session" || status=$?
  ((status == 130)) || problems+=("exit status $status, not 130")
  [[ ! -f "$driver" ]] || problems+=("the driver file is left in the prefix")
  state="$("$runner" "$prefix" "$test_device" status 2>&1 | tr -d '\r')"
  [[ "$state" == "not plugged in" ]] || problems+=("test_device status: $state")
  if ((${#problems[@]} > 0)); then
    failures=$((failures + 1))
    echo "FAILED $name:"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  session: /' "$log"
    "$runner" "$prefix" "$test_device" unplug >/dev/null 2>&1
  fi
done
if ((failures > 0)); then
  exit 1
fi
echo "every row held"
