#!/usr/bin/env bash
# The test command: sets up, checks the layers, then builds and runs
#   - every test with AddressSanitizer and UndefinedBehaviorSanitizer (build/test),
#   - a short run of each benchmark,
#   - each fuzz target over its seed corpus, built with clang's libFuzzer (build/fuzz),
#   - every test again with ThreadSanitizer (build/tsan),
#   - the tests labelled "determinism" again at -O2 (build/determinism), which
#     must reach the same constants as the debug build,
#   - the optimised play build that tools/run.sh starts (build/play).
# Warnings are errors in every build. Where CI is set, a test that cannot run
# for lack of a tool fails instead of skipping.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh

# No layer includes from a layer above it.
python3 tools/check_layers.py

jobs="$(nproc)"
build="$root/build/test"
fbuild="$root/build/fuzz"
tbuild="$root/build/tsan"
dbuild="$root/build/determinism"

# Each sanitizer build links every layer into each of its many test programs
# (several gigabytes a build): under CI a build folder goes once its stage is
# done, so that a clean machine needs room for one at a time.
done_with() {
  if [ -n "${CI:-}" ]; then rm -rf "$1"; fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_SANITIZE=ON
cmake --build "$build" -j "$jobs"

# Benchmarks run briefly so that they cannot rot.
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.001 > /dev/null
done

ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
done_with "$build"

tools/build-play.sh "$root/build/play"

CC=clang CXX=clang++ cmake -S . -B "$fbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_FUZZ=ON
cmake --build "$fbuild" -j "$jobs"

# Every fuzz target replays its seed corpus (a deterministic regression run).
replayed=0
for src in fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  f="$fbuild/fuzz/fuzz_$name"
  # Absolute: a harness may change its working folder.
  corpus="$root/fuzz/corpus/$name"
  [ -x "$f" ] || { echo "fuzz: fuzz_$name was not built"; exit 1; }
  [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ] || { echo "fuzz: no seed corpus for $name"; exit 1; }
  echo "fuzz: $name ($(ls "$corpus" | wc -l) inputs)"
  "$f" "$corpus"/* > /dev/null 2>&1 || { echo "fuzz: $name failed on its corpus"; "$f" "$corpus"/*; exit 1; }
  replayed=$((replayed + 1))
done
[ "$replayed" -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 1; }
done_with "$fbuild"

# The simulation's determinism tests again, optimised: they check fixed
# constants, so the optimised build must reach the very same ones.
cmake -S . -B "$dbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" \
  -DKOVA_BENCH=OFF
cmake --build "$dbuild" -j "$jobs" --target determinism_tests
ctest --test-dir "$dbuild" --output-on-failure -L '^determinism$' -j "$jobs"
done_with "$dbuild"

# The whole suite again under ThreadSanitizer (the loading, cursor, hand-over
# and audio threads); any report fails its test. It takes a few minutes; to run
# only the folders that start threads, add -L '^(platform|app|sound|graphics)$'.
cmake -S . -B "$tbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_TSAN=ON -DKOVA_BENCH=OFF
cmake --build "$tbuild" -j "$jobs"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir "$tbuild" --output-on-failure --no-tests=error -j "$jobs"
done_with "$tbuild"
