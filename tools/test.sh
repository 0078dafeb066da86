#!/usr/bin/env bash
# Sets up, builds with the sanitizers and runs every test, benchmark smoke run and fuzz seed run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh

# No layer includes from a layer above it.
python3 tools/check_layers.py

jobs="$(nproc)"
build="$root/build/test"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_SANITIZE=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Benchmarks run briefly so that they cannot rot.
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.001 > /dev/null
done

# Fuzz targets replay their seed corpus (a deterministic regression run) when clang is present.
if command -v clang++ > /dev/null && [ -d fuzz ] && ls fuzz/*.cpp > /dev/null 2>&1; then
  fbuild="$root/build/fuzz"
  CC=clang CXX=clang++ cmake -S . -B "$fbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_FUZZ=ON
  cmake --build "$fbuild" -j "$jobs"
  for f in "$fbuild"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name="$(basename "$f")"; name="${name#fuzz_}"
    corpus="fuzz/corpus/$name"
    [ -d "$corpus" ] || { echo "fuzz: no corpus for $name"; exit 1; }
    echo "fuzz: $name"
    "$f" "$corpus"/* > /dev/null 2>&1 || { echo "fuzz: $name failed on its corpus"; "$f" "$corpus"/*; exit 1; }
  done
fi

ctest --test-dir "$build" --output-on-failure -j "$jobs"
