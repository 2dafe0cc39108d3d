#!/bin/bash
# The scripts' command lines: each script runs from a copy of scripts/ in a
# scratch tree whose cmake, ctest, Wine runner, programs and package tools
# only note how they were called; a script named with its folder, the Wine
# runner, runs from the repository. Every row gives a script's arguments, the
# exit status, what its output must hold, and what the calls must and must
# not hold; "nothing" means no call at all: nothing installed, built or run.
# Words NAME=VALUE before the script set its environment: FAKE_BUILD_FAILS
# makes every build fail.
#   script_arguments_test.sh REPOSITORY
set -uo pipefail

readonly repository="$1"
scratch="$(mktemp -d)"
readonly scratch
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/scripts" "$scratch/fakes" "$scratch/cmake" \
  "$scratch/test/dart_checks"
cp "$repository"/scripts/*.sh "$scratch/scripts/"
readonly calls="$scratch/calls"

# A stand-in that notes its name and arguments.
cat >"$scratch/fakes/fake" <<'FAKE'
#!/bin/bash
echo "$(basename "$0") $*" >>"$CALLS"
FAKE
# dpkg-query, for which every package is installed.
cat >"$scratch/fakes/dpkg-query" <<'FAKE'
#!/bin/bash
echo "dpkg-query $*" >>"$CALLS"
echo "install ok installed"
FAKE
# ctest, whose every suite has 7 tests of which 1 failed in linux-asan.
cat >"$scratch/fakes/ctest" <<'FAKE'
#!/bin/bash
echo "ctest $*" >>"$CALLS"
failed=0
[[ " $* " == *" linux-asan "* ]] && failed=1
while (($# > 0)); do
  if [[ "$1" == --output-log ]]; then
    echo "$((100 - failed * 14))% tests passed, $failed tests failed out of 7" >"$2"
  fi
  shift
done
exit "$failed"
FAKE
# cmake, whose builds fail when FAKE_BUILD_FAILS is set.
cat >"$scratch/fakes/cmake" <<'FAKE'
#!/bin/bash
echo "cmake $*" >>"$CALLS"
if [[ -n "${FAKE_BUILD_FAILS-}" && "$1" == --build ]]; then
  echo "ninja: build stopped: subcommand failed."
  exit 1
fi
FAKE
chmod +x "$scratch/fakes/"*
for name in apt-get sudo valgrind node npm xwd xwdtopnm pnmtopng; do
  ln -s fake "$scratch/fakes/$name"
done
for program in build/linux/bin/sorvane_demo \
  build/linux-release/bin/sorvane_benchmarks \
  build/linux-fuzz/bin/standard_codec_fuzzer \
  build/linux-fuzz/bin/channel_fuzzer \
  build/linux-fuzz/bin/window_message_fuzzer \
  build/linux-fuzz/bin/device_broadcast_fuzzer \
  build/linux-fuzz/bin/input_devices_fuzzer cmake/run-under-wine; do
  mkdir -p "$scratch/$(dirname "$program")"
  cp "$scratch/fakes/fake" "$scratch/$program"
done
export CALLS="$calls" PATH="$scratch/fakes:$PATH"

# name | script and arguments | status | output holds | calls hold | calls do not hold
readonly rows=(
  "demo help|demo.sh --help|0|usage: scripts/demo.sh|nothing|"
  "demo short help|demo.sh -h|0|usage: scripts/demo.sh|nothing|"
  "demo help after other options|demo.sh --wine --watch --help|0|usage: scripts/demo.sh|nothing|"
  "demo unknown option|demo.sh --bogus|2|unknown argument \"--bogus\"|nothing|"
  "demo unknown word|demo.sh watch|2|unknown argument \"watch\"|nothing|"
  "demo plugin without a path|demo.sh --interactive --plugin|2|--plugin needs a PATH|nothing|"
  "demo plugin followed by an option|demo.sh --plugin --watch|2|--plugin needs a PATH|nothing|"
  "demo native|demo.sh --interactive|0||sorvane_demo --interactive|preset windows"
  "demo watch natively|demo.sh --watch|2|--watch needs --wine|nothing|"
  "demo watch under wine|demo.sh --watch --wine|0||run-under-wine .*sorvane_demo.exe --watch\$|"
  "demo wine last|demo.sh --interactive --wine|0||--build --preset windows --target sorvane_demo.*run-under-wine .*sorvane_demo.exe --interactive\$|preset linux"
  "demo wine first|demo.sh --wine --plugin x.dll|0||run-under-wine .*sorvane_demo.exe --plugin $scratch/x.dll\$|"
  "demo plugin from the current folder|demo.sh --plugin ../bin/x.so --interactive|0||sorvane_demo --plugin ${scratch%/*}/bin/x.so --interactive\$|"
  "demo plugin by its absolute path|demo.sh --plugin /opt/x.so|0||sorvane_demo --plugin /opt/x.so\$|"
  "demo plugin twice|demo.sh --plugin a.so --plugin b.so|2|--plugin is given more than once|nothing|"
  "demo interactive and watch|demo.sh --interactive --watch --wine|2|--interactive and --watch exclude each other|nothing|"
  "demo watch and interactive|demo.sh --wine --watch --interactive|2|usage: scripts/demo.sh \[--wine\]|nothing|"
  "demo watch twice|demo.sh --wine --watch --watch|0||sorvane_demo.exe --watch\$|"
  "test help|test.sh --help|0|usage: scripts/test.sh|nothing|"
  "test unknown option|test.sh --fast|2|unknown argument \"--fast\"|nothing|"
  "test quick|test.sh --quick|0|^tests: 14 passed, 0 failed\$|ctest --preset windows|linux-asan|fuzz"
  "test full|test.sh|1|^tests: 20 passed, 1 failed\$|ctest --preset linux-asan.*standard_codec_fuzzer|"
  "test failed build|FAKE_BUILD_FAILS=1 test.sh --quick|1|^build_linux failed \(exit status 1\); its log is build/logs/build_linux.log\$|--build --preset linux|ctest|windows"
  "demo failed build|FAKE_BUILD_FAILS=1 demo.sh|1|^build-linux failed \(exit status 1\); its log is build/logs/build-linux.log\$|--build --preset linux --target sorvane_demo\$|"
  "fuzz help|fuzz.sh --help|0|usage: scripts/fuzz.sh|nothing|"
  "fuzz word for seconds|fuzz.sh abc|2|SECONDS must be a positive whole number, not \"abc\"|nothing|"
  "fuzz zero seconds|fuzz.sh 0|2|SECONDS must be a positive whole number, not \"0\"|nothing|"
  "fuzz negative seconds|fuzz.sh -5|2|SECONDS must be a positive whole number, not \"-5\"|nothing|"
  "fuzz flag without value|fuzz.sh 5 -fork|2|\"-fork\" is not SECONDS first nor a flag|nothing|"
  "fuzz seconds and a flag|fuzz.sh 7 -fork=2|0||standard_codec_fuzzer -max_total_time=7 .*-fork=2|"
  "bench help|bench.sh --help|0|usage: scripts/bench.sh|nothing|"
  "bench unknown option|bench.sh --instruction|2|unknown argument \"--instruction\"|nothing|"
  "bench instructions last|bench.sh --benchmark_filter=Count --instructions|0||valgrind .*sorvane_benchmarks --instructions=.* --benchmark_filter=Count\$|"
  "bench times|bench.sh --benchmark_filter=Count|0||sorvane_benchmarks --benchmark_filter=Count\$|valgrind --tool"
  "test device help|test_device.sh --help|0|usage: scripts/test_device.sh|nothing|"
  "test device without a command|test_device.sh|2|plug, unplug or status is missing|nothing|"
  "test device unknown command|test_device.sh remove|2|unknown arguments \"remove\"|nothing|"
  "test device two commands|test_device.sh plug unplug|2|unknown arguments \"plug unplug\"|nothing|"
  "test device status|test_device.sh status|0||run-under-wine .*test_device.exe status\$|"
  "test device unknown device|test_device.sh plug usb|2|unknown arguments \"plug usb\"|nothing|"
  "HID test device status|test_device.sh status hid|0||run-under-wine .*test_device.exe status hid\$|"
  "screenshot help|screenshot.sh --help|0|usage: scripts/screenshot.sh|nothing|"
  "screenshot without a file|DISPLAY=:7 screenshot.sh|2|FILE is needed|nothing|"
  "screenshot two files|DISPLAY=:7 screenshot.sh a.png b.png|2|FILE is needed|nothing|"
  "screenshot without a display|DISPLAY= screenshot.sh window.png|2|DISPLAY is unset|nothing|"
  "screenshot|DISPLAY=:7 screenshot.sh window.png|0|^wrote window.png\$|xwd -silent -display :7 -name sorvane_demo --watch|"
  "wine runner help|cmake/run-under-wine --help|0|usage: run-under-wine|nothing|"
  "wine runner without a program|cmake/run-under-wine prefix|2|PREFIX and PROGRAM are needed|nothing|"
)

failures=0
for row in "${rows[@]}"; do
  IFS='|' read -r name command status output_holds calls_hold calls_exclude <<<"$row"
  read -r -a words <<<"$command"
  environment=()
  while [[ "${words[0]}" == *=* ]]; do
    environment+=("${words[0]}")
    words=("${words[@]:1}")
  done
  rm -rf "$calls" "$scratch/build/logs"
  : >"$calls"
  program="scripts/${words[0]}"
  if [[ "${words[0]}" == */* ]]; then
    program="$repository/${words[0]}"
  fi
  output="$(cd "$scratch" &&
    env "${environment[@]}" "$program" "${words[@]:1}" 2>&1 </dev/null)"
  actual=$?
  problems=()
  ((actual == status)) || problems+=("exit status $actual, not $status")
  if [[ -n "$output_holds" ]] && ! grep -qE -- "$output_holds" <<<"$output"; then
    problems+=("the output lacks /$output_holds/")
  fi
  joined="$(tr '\n' ' ' <"$calls" | sed 's/ $//')"
  if [[ "$calls_hold" == nothing ]]; then
    [[ ! -s "$calls" ]] || problems+=("it called: $joined")
  elif ! grep -qE -- "$calls_hold" <<<"$joined"; then
    problems+=("the calls lack /$calls_hold/: $joined")
  fi
  if [[ -n "$calls_exclude" ]] && grep -qE -- "$calls_exclude" <<<"$joined"; then
    problems+=("the calls hold /$calls_exclude/: $joined")
  fi
  if ((${#problems[@]} > 0)); then
    failures=$((failures + 1))
    echo "FAILED $name ($command):"
    printf '  %s\n' "${problems[@]}"
    printf '  output: %s\n' "$output"
  fi
done
if ((failures > 0)); then
  exit 1
fi
echo "every row held"
