#!/usr/bin/env bash
# Makes the gallery: drives the program on a virtual display through the
# screens and dialogs it reaches and writes one picture per view, a copy of
# each with its widgets' places drawn over it, and index.html.
#   tools/gallery.sh [BUILD] [FOLDER]
# BUILD: a build with the tests (default build/test, the sanitizer build the
# test command makes); FOLDER: where to write (default BUILD/gallery).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/test}")"
folder="$(realpath -m "${2:-$build/gallery}")"
program="$build/tests/test_game_screens"
[ -x "$program" ] || { echo "gallery: $program is not built (tools/test.sh builds it)" >&2; exit 1; }
rm -rf "$folder"
mkdir -p "$folder"
cd "$build/tests"
KOVA_GALLERY="$folder" SDL_AUDIODRIVER=dummy "$program" --gtest_also_run_disabled_tests \
  --gtest_filter='DISABLED_Gallery.*'
echo "gallery: $folder/index.html"
