#!/usr/bin/env bash
# The test command: sets up, checks the layers, then builds and runs
#   - every test with AddressSanitizer and UndefinedBehaviorSanitizer, at -O1
#     (build/test): the one build of the whole tree, tests included, with
#     the optimiser's warnings; in it each fuzz target replays its seed
#     corpus (a plain main in place of libFuzzer, which only clang has;
#     KOVA_FUZZ builds the real fuzzers),
#   - the optimised play build that tools/run.sh starts (build/play, -O2), then
#     in the same folder the benchmarks, each run briefly, and the tests
#     labelled "determinism", which must reach the same goldens as the
#     sanitizer build,
#   - with ThreadSanitizer (build/tsan) the test folders whose code or tests
#     start threads: platform, framework/core, swtri, graphics,
#     resources, fonts, sound and app, and game/content (the mixer), game/app
#     and game/screens (loading threads). The other folders start none: there
#     is nothing for it to find there.
# Warnings are errors in every build. Where CI is set, a test that cannot run
# for lack of a tool fails instead of skipping.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Goldens are renewed by hand and reviewed: the test command never rewrites one under CI.
if [ -n "${CI:-}" ] && [ -n "${KOVA_UPDATE_GOLDENS+set}" ]; then
  echo "test: KOVA_UPDATE_GOLDENS is set under CI; goldens are renewed only by hand, outside CI" >&2
  exit 1
fi

tools/setup.sh

# No layer includes from a layer above it.
python3 tools/check_layers.py

jobs="$(nproc)"
build="$root/build/test"
pbuild="$root/build/play"
tbuild="$root/build/tsan"

# A sanitizer build is several gigabytes: under CI a build folder goes once its
# stage is done, so that a clean machine needs room for one at a time.
done_with() {
  if [ -n "${CI:-}" ]; then rm -rf "$1"; fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The benchmarks are built and run in the optimised build below.
# The builds here start from nothing, so the sanitizer builds compile their
# sources in batches (KOVA_UNITY).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 \
  -DKOVA_SANITIZE=ON -DKOVA_BENCH=OFF -DKOVA_UNITY=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"

# Every fuzz target replays its seed corpus (a deterministic regression run),
# built in the sanitizer build with a plain replaying main.
replayed=0
for src in fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  f="$build/fuzz/fuzz_$name"
  # Absolute: a harness may change its working folder.
  corpus="$root/fuzz/corpus/$name"
  [ -x "$f" ] || { echo "fuzz: fuzz_$name was not built"; exit 1; }
  [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ] || { echo "fuzz: no seed corpus for $name"; exit 1; }
  echo "fuzz: $name ($(ls "$corpus" | wc -l) inputs)"
  "$f" "$corpus"/* > /dev/null 2>&1 || { echo "fuzz: $name failed on its corpus"; "$f" "$corpus"/*; exit 1; }
  replayed=$((replayed + 1))
done
[ "$replayed" -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 1; }
done_with "$build"

tools/build-play.sh "$pbuild"

# The benchmarks and the determinism tests in the play build's folder, on its
# -O2 libraries. The benchmarks run briefly so that they cannot rot, and the
# simulation's determinism tests run again: they check goldens, so the
# optimised build must reach the very same ones.
cmake -S . -B "$pbuild" -DKOVA_TESTS=ON -DKOVA_BENCH=ON
cmake --build "$pbuild" -j "$jobs" --target benchmarks determinism_tests
for b in "$pbuild"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.001 > /dev/null
done
ctest --test-dir "$pbuild" --output-on-failure --no-tests=error -L '^determinism$' -j "$jobs"
done_with "$pbuild"


# The folders whose code or tests start threads, under ThreadSanitizer (the
# loading, cursor, hand-over, transfer and audio threads); any report fails
# its test. Only their test programs are built, with what they link.
tsan_folders=(platform framework/core framework/swtri framework/graphics framework/resources framework/fonts
  framework/sound framework/app game/content game/app game/screens)
tsan_targets=()
tsan_labels=()
for f in "${tsan_folders[@]}"; do
  tsan_targets+=("test_${f//\//_}")
  tsan_labels+=("${f##*/}")
done
tsan_label_regex="^($(IFS='|'; echo "${tsan_labels[*]}"))\$"
cmake -S . -B "$tbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_TSAN=ON -DKOVA_BENCH=OFF -DKOVA_UNITY=ON
cmake --build "$tbuild" -j "$jobs" --target "${tsan_targets[@]}"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir "$tbuild" --output-on-failure --no-tests=error -L "$tsan_label_regex" -j "$jobs"
done_with "$tbuild"
