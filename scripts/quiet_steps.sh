# Sourced by the scripts that build. Defines
#   run_quietly NAME COMMAND [ARGUMENT...]
# which runs COMMAND with its output in build/logs/NAME.log, and on failure
# prints the log's end and names the log (show_failure does that part);
#   locked_to_tree PRESET COMMAND [ARGUMENT...]
# which runs COMMAND while no other script builds the preset's tree: two
# builds of one tree at once break each other; and
#   build_quietly PRESET TARGET...
# which configures the preset's tree when needed and builds TARGET (every
# target when none is given) so, under that lock.

readonly build_logs=build/logs

run_quietly() {
  local name="$1"
  shift
  mkdir -p "$build_logs"
  local log="$build_logs/$name.log" status=0
  "$@" >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    show_failure "$name" "$log" "$status"
  fi
  return "$status"
}

# Prints the end of LOG and which step, NAME, failed with STATUS.
show_failure() {
  tail -n 40 "$2" >&2
  echo "$1 failed (exit status $3); its log is $2" >&2
}

locked_to_tree() {
  local preset="$1"
  shift
  mkdir -p build
  (
    flock 9
    "$@"
  ) 9>"build/$preset.lock"
}

build_quietly() {
  locked_to_tree "$1" configure_and_build_quietly "$@"
}

# Configures PRESET's tree when it has no cache or no build file yet, as an
# interrupted configuration leaves it, and builds TARGET, or every target,
# each with its log.
configure_and_build_quietly() {
  local preset="$1"
  shift
  local target_arguments=()
  if (($# > 0)); then
    target_arguments=(--target "$@")
  fi
  if [[ ! -f "build/$preset/CMakeCache.txt" ||
    ! -f "build/$preset/build.ninja" ]]; then
    run_quietly "configure-$preset" cmake --preset "$preset" || return
  fi
  run_quietly "build-$preset" cmake --build --preset "$preset" \
    "${target_arguments[@]}"
}
