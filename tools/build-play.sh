#!/usr/bin/env bash
# Configures and builds the optimised play build of BriskoVelmar in build/play
# (or the folder given). tools/run.sh starts it; tools/test.sh builds it and
# then the rest of the tree in the same folder, so that the game's libraries are
# compiled at -O2 once for both.
#   tools/build-play.sh [-j JOBS] [FOLDER]
# JOBS: compile jobs at once (else KOVA_JOBS, else the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KOVA_JOBS:-$(nproc)}"
while getopts "j:" option; do
  case "$option" in
    j) jobs="$OPTARG" ;;
    *) echo "usage: tools/build-play.sh [-j JOBS] [FOLDER]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build-play: the job count must be a number above 0: $jobs" >&2; exit 2; }
build="${1:-$root/build/play}"
# Batched compiles: this build mostly starts from nothing (a fresh checkout, CI).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DKOVA_SANITIZE=OFF -DKOVA_TSAN=OFF -DKOVA_TESTS=OFF -DKOVA_BENCH=OFF \
  -DKOVA_UNITY=ON
cmake --build "$build" -j "$jobs" --target BriskoVelmar
