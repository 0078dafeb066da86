#!/usr/bin/env bash
# The test command: sets up, checks the layers, then builds and runs
#   - every test with AddressSanitizer and UndefinedBehaviorSanitizer, at -O1
#     (build/test): the one build of the whole tree, tests included, with
#     the optimiser's warnings; in it each fuzz target replays its seed
#     corpus (a plain main in place of libFuzzer, which only clang has;
#     KOVA_FUZZ builds the real fuzzers). Its sources compile in batches;
#     every header and source is then compiled once more on its own, syntax
#     only, so that an include missing from one file cannot hide behind a file
#     batched with it (tools/check_includes.py),
#   - the optimised play build that tools/run.sh starts (build/play, -O2), then
#     in the same folder the benchmarks, each run briefly, and the tests
#     labelled "determinism", which must reach the same goldens as the
#     sanitizer build,
#   - the real libFuzzer build with clang (build/fuzz, KOVA_FUZZ), its
#     libraries and one fuzz target, so that it keeps compiling (this and the
#     play build compile beside the sanitizer tests, at the lowest priority),
#   - with ThreadSanitizer (build/tsan) the test folders whose code or tests
#     start threads: platform, framework/core, swtri, graphics,
#     resources, fonts, sound and app, and game/content (the mixer), game/app
#     (loading threads), of game/screens the loading screen's and the menu
#     tune's suites, of the game's on-screen suites only a few. The other
#     folders start none: there is nothing for it to find there.
# The test programs' own files compile unoptimised in both sanitizer builds;
# the code under test keeps -O1 (tests/CMakeLists.txt).
# A test that failed only because LeakSanitizer's own helper crashed at the
# program's exit runs once more (tools/leak_check_faults.py).
# Warnings are errors in every build. Where CI is set, a test that cannot run
# for lack of a tool fails instead of skipping. The time of each stage is
# printed at the end.
#   tools/test.sh [-j JOBS]
# JOBS: compile and test jobs at once (else KOVA_JOBS, else the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="${KOVA_JOBS:-$(nproc)}"
while getopts "j:" option; do
  case "$option" in
    j) jobs="$OPTARG" ;;
    *) echo "usage: tools/test.sh [-j JOBS]" >&2; exit 2 ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "test: the job count must be a number above 0: $jobs" >&2; exit 2; }
# tools/build-play.sh reads it.
export KOVA_JOBS="$jobs"

# Goldens are renewed by hand and reviewed: the test command never rewrites one under CI.
if [ -n "${CI:-}" ] && [ -n "${KOVA_UPDATE_GOLDENS+set}" ]; then
  echo "test: KOVA_UPDATE_GOLDENS is set under CI; goldens are renewed only by hand, outside CI" >&2
  exit 1
fi

# Where the time goes: each stage's seconds and the processor seconds of what
# it ran (on a machine that is busy with other work too, the second figure over
# the job count tells what the stage takes on cores of its own), printed at the
# end, also when a stage fails.
stage_names=()
stage_seconds=()
stage_cpu=()
stage_name=""
stage_start=$SECONDS
stage_cpu_start=0
# The processor seconds of the finished commands this shell started, into
# cpu_now (times in this shell itself: a subshell would count its own).
times_file="$(mktemp)"
cpu_now=0
read_cpu() {
  times > "$times_file"
  cpu_now="$(awk 'NR == 2 {
    n = split($0, t, /[ms]+ */); s = 0
    for (i = 1; i + 1 <= n; i += 2) s += t[i] * 60 + t[i + 1]
    printf "%d", s }' "$times_file")"
}
end_stage() {
  if [ -n "$stage_name" ]; then
    read_cpu
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_start)))
    stage_cpu+=($((cpu_now - stage_cpu_start)))
  fi
  stage_name=""
}
stage() {
  end_stage
  stage_name="$1"
  stage_start=$SECONDS
  read_cpu
  stage_cpu_start=$cpu_now
  echo "== test: $1"
}
report_stages() {
  local status="${1:-$?}"
  end_stage
  read_cpu
  rm -f "$times_file"
  echo "== test: stage times ($jobs jobs): seconds, processor seconds"
  for i in "${!stage_names[@]}"; do
    printf '  %6d s %7d s  %s\n' "${stage_seconds[$i]}" "${stage_cpu[$i]}" "${stage_names[$i]}"
  done
  printf '  %6d s %7d s  in all%s\n' "$SECONDS" "$cpu_now" "$([ "$status" -eq 0 ] || echo ", FAILED")"
}
trap report_stages EXIT

stage "setup"
tools/setup.sh

# No layer includes from a layer above it; the simulation keeps no process-wide
# state but the values it keeps for the whole run on purpose; no interface of
# the game is wider than 30 methods.
stage "layers"
python3 tools/check_layers.py
python3 tools/check_statics.py
python3 tools/check_interfaces.py

build="$root/build/test"
pbuild="$root/build/play"
fbuild="$root/build/fuzz"
tbuild="$root/build/tsan"

# A sanitizer build is several gigabytes: under CI a build folder goes once its
# stage is done, so that a clean machine needs room for one at a time.
done_with() {
  if [ -n "${CI:-}" ]; then rm -rf "$1"; fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The sanitizer builds check properties files with the tests' own small key
# (tests/support/TestSigningKey.h), so that the screen tests can sign one; the
# product's key stays the default of every other build.
test_key=(-DKOVA_SIGNATURE_MODULUS=CEE37B3A6FF37AEDB9AAB05B -DKOVA_SIGNATURE_EXPONENT=10001
  -DKOVA_SIGNATURE_BUILD_VALUE=20260314)

# The benchmarks are built and run in the optimised build below.
# The builds here start from nothing, so the sanitizer builds compile their
# sources in batches (KOVA_UNITY).
stage "sanitizer build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 \
  -DKOVA_SANITIZE=ON -DKOVA_BENCH=OFF -DKOVA_UNITY=ON "${test_key[@]}"
cmake --build "$build" -j "$jobs"

# Each file compiled alone costs about as much as compiling it, a quarter of
# an hour of two cores for the whole tree: the check takes what the commits of
# the three hours before this one changed (work lands in batches of at most
# three hours, each checked by its own run, so a run sees every commit since
# the run before it), or everything in a checkout without that history.
stage "each file on its own"
since=""
if head_time="$(git log -1 --format=%ct HEAD 2> /dev/null)"; then
  since="$(git rev-list -1 --before="@$((head_time - 3 * 3600 - 300))" HEAD)"
fi
if [ -n "$since" ]; then
  python3 tools/check_includes.py "$build" -j "$jobs" --since "$since"
else
  python3 tools/check_includes.py "$build" -j "$jobs"
fi

# The builds that need nothing of the sanitizer build (the play build with its
# benchmarks and determinism tests, then the clang fuzz build) run beside the
# sanitizer tests, at the lowest priority: the on-screen tests leave the
# processors idle part of the time while they wait on the program, and those
# builds take only that time. Each stage that needs one waits for it and prints
# its output; the builds' own times are in build/background.log.
background_log="$root/build/background.log"
background_dir="$(mktemp -d)"
mkdir -p "$root/build"
background_builds() {
  local start=$SECONDS
  tools/build-play.sh "$pbuild"
  cmake -S . -B "$pbuild" -DKOVA_TESTS=ON -DKOVA_BENCH=ON
  cmake --build "$pbuild" -j "$jobs" --target benchmarks determinism_tests
  echo "background: the play build with its benchmarks and determinism tests took $((SECONDS - start)) s"
  touch "$background_dir/play"
  start=$SECONDS
  CC=clang CXX=clang++ cmake -S . -B "$fbuild" -G Ninja -DKOVA_FUZZ=ON -DKOVA_UNITY=ON
  cmake --build "$fbuild" -j "$jobs" --target fuzz_CharacterFile
  done_with "$fbuild"
  echo "background: the clang fuzz build took $((SECONDS - start)) s"
  touch "$background_dir/fuzz"
}
# Its own process group, so that a failing run stops the whole of it.
set -m
(renice -n 19 -p "$BASHPID" > /dev/null; set -e; background_builds) > "$background_log" 2>&1 &
background_pid=$!
set +m
stop_background() {
  kill -- "-$background_pid" 2> /dev/null || true
  rm -rf "$background_dir"
}
trap 'exit_status=$?; stop_background; report_stages "$exit_status"' EXIT
# Waits until the background builds have done a part ("play", "fuzz"); their
# output so far is printed once, and their failure fails the run.
background_shown=0
wait_for_background() {
  while [ ! -e "$background_dir/$1" ]; do
    if ! kill -0 "$background_pid" 2> /dev/null; then
      wait "$background_pid" || true
      [ -e "$background_dir/$1" ] && break
      tail -n +"$((background_shown + 1))" "$background_log"
      echo "test: the background builds failed (build/background.log)"
      exit 1
    fi
    sleep 1
  done
  local lines
  lines="$(wc -l < "$background_log")"
  tail -n +"$((background_shown + 1))" "$background_log" | head -n "$((lines - background_shown))"
  background_shown=$lines
}

stage "sanitizer tests"
# A test that failed only because the leak check's own helper crashed at the
# program's exit (tools/leak_check_faults.py) runs once more; any other failure
# fails the stage as it is.
junit="$build/sanitizer-tests.xml"
if ! ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --output-junit "$junit" \
  --test-output-size-failed 4000000; then
  again="$(python3 tools/leak_check_faults.py "$junit")" || exit 1
  echo "test: the leak check's helper crashed in $again: those run once more"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" -R "$again"
fi

# Every fuzz target replays its seed corpus (a deterministic regression run),
# built in the sanitizer build into one program with a plain replaying main.
stage "fuzz corpora"
replay="$build/fuzz/fuzz_replay"
[ -x "$replay" ] || { echo "fuzz: fuzz_replay was not built"; exit 1; }
replayed=0
for src in fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  # Absolute: a harness may change its working folder.
  corpus="$root/fuzz/corpus/$name"
  [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ] || { echo "fuzz: no seed corpus for $name"; exit 1; }
  echo "fuzz: $name ($(ls "$corpus" | wc -l) inputs)"
  "$replay" "$name" "$corpus"/* > /dev/null 2>&1 ||
    { echo "fuzz: $name failed on its corpus"; "$replay" "$name" "$corpus"/*; exit 1; }
  replayed=$((replayed + 1))
done
[ "$replayed" -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 1; }
done_with "$build"

stage "play build (the rest of it)"
wait_for_background play

# The benchmarks and the determinism tests in the play build's folder, on its
# -O2 libraries. The benchmarks run briefly so that they cannot rot, and the
# simulation's determinism tests run again: they check goldens, so the
# optimised build must reach the very same ones.
stage "benchmarks and determinism"
for b in "$pbuild"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.001 > /dev/null
done
ctest --test-dir "$pbuild" --output-on-failure --no-tests=error -L '^determinism$' -j "$jobs"
done_with "$pbuild"

# The folders whose code or tests start threads, under ThreadSanitizer (the
# loading, cursor, read-ahead, transfer, music and audio threads); any report
# fails its test. Only their test programs are built, with what they link, and
# optimised as in the other sanitizer build: ThreadSanitizer's checks slow the
# unoptimised code most.
stage "thread sanitizer build"
tsan_folders=(platform framework/core framework/swtri framework/graphics framework/resources framework/fonts
  framework/sound framework/app game/content game/app game/screens)
tsan_targets=()
tsan_labels=()
for f in "${tsan_folders[@]}"; do
  tsan_targets+=("test_${f//\//_}")
  tsan_labels+=("${f##*/}")
done
tsan_label_regex="^($(IFS='|'; echo "${tsan_labels[*]}"))\$"
cmake -S . -B "$tbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 \
  -DKOVA_TSAN=ON -DKOVA_BENCH=OFF -DKOVA_UNITY=ON "${test_key[@]}"
cmake --build "$tbuild" -j "$jobs" --target "${tsan_targets[@]}"
stage "thread sanitizer tests"
# Every suite of those folders except the game's on-screen ones, which run the
# whole program for minutes each: the on-screen suites listed in
# tools/tsan-onscreen.txt run here.
mapfile -t tsan_onscreen < <(grep -v -e "^#" -e "^$" "$root/tools/tsan-onscreen.txt")
tsan_onscreen_regex="^($(IFS='|'; echo "${tsan_onscreen[*]}"))\$"
# Of the game's screens only the loading screen (its music thread) and the
# menu's tune start threads of their own; the others draw and play on the main
# thread, beside the framework's threads that every application starts, which
# the framework's and the game application's suites check. Those run here, the
# rest of the screens' suites do not.
tsan_screens_regex='^screens:(Loading.*|MainMenuTune)$'

listed="$(ctest --test-dir "$tbuild" -N -L '^onscreen$' -R "$tsan_onscreen_regex" | sed -n 's/^Total Tests: //p')"
if [ "${listed:-0}" -ne "${#tsan_onscreen[@]}" ]; then
  echo "test: ${listed:-0} of the ${#tsan_onscreen[@]} on-screen suites named for ThreadSanitizer are on-screen suites of $tbuild"
  exit 1
fi
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$tbuild" --output-on-failure --no-tests=error -j "$jobs" -R "$tsan_onscreen_regex"
ctest --test-dir "$tbuild" --output-on-failure --no-tests=error -j "$jobs" -L "$tsan_label_regex" -LE '^onscreen$' \
  -E '^screens:'
ctest --test-dir "$tbuild" --output-on-failure --no-tests=error -j "$jobs" -R "$tsan_screens_regex" -LE '^onscreen$'
done_with "$tbuild"

# The libFuzzer build as the README gives it, with the clang the set-up
# installs (in the background above): the libraries and one target, so that it
# keeps compiling (the targets' corpora are replayed above; long runs are done
# by hand).
stage "clang fuzz build (the rest of it)"
wait_for_background fuzz
wait "$background_pid"
