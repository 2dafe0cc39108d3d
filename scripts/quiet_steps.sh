# Sourced by the scripts that build. Defines
#   run_quietly NAME COMMAND [ARGUMENT...]
# which runs COMMAND with its output in build/logs/NAME.log, and on failure
# prints the log's end and names the log (show_failure does that part);
#   build_quietly PRESET TARGET...
# which configures the preset's tree when needed and builds TARGET (every
# target when none is given) so, one build of a tree at a time: two scripts
# building one tree at once would break each other's build.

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

build_quietly() {
  local preset="$1"
  shift
  local target_arguments=()
  if (($# > 0)); then
    target_arguments=(--target "$@")
  fi
  mkdir -p build
  (
    flock 9
    if [[ ! -f "build/$preset/CMakeCache.txt" ]]; then
      run_quietly "configure-$preset" cmake --preset "$preset"
    fi
    run_quietly "build-$preset" cmake --build --preset "$preset" \
      "${target_arguments[@]}"
  ) 9>"build/$preset.lock"
}
