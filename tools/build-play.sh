#!/usr/bin/env bash
# Configures and builds the optimised play build of BriskoVelmar in build/play
# (or the folder given). tools/run.sh starts it; tools/test.sh builds it too, so
# that it keeps compiling without warnings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/play}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_SANITIZE=OFF -DKOVA_TSAN=OFF \
  -DKOVA_TESTS=OFF -DKOVA_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target BriskoVelmar
