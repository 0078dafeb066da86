#!/usr/bin/env bash
# Runs every on-screen test (those that start a virtual display) several times
# in a row beside a CPU load as large as the machine, as a loaded CI machine
# would run them, and reports each failure with the screens its test kept.
#
#   tools/stress-screens.sh [-n ROUNDS] [-j JOBS] [-l LOAD] [BUILD]
#
# BUILD is a built test folder: build/test (the default, the sanitizer build)
# or build/tsan (ThreadSanitizer: the on-screen suites the test command runs
# under it, tools/tsan-onscreen.txt, of those built there). ROUNDS is
# 20 by default; JOBS the tests run at once (KOVA_JOBS, else the number of
# cores); LOAD the stress-ng CPU workers (the number of cores; 0 for none).
# The load runs at this script's own priority: `nice tools/stress-screens.sh`
# lowers both. A failed round keeps its output and screens in
# BUILD/stress-screens/round-R/; the script fails when any round failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

rounds=20
jobs="${KOVA_JOBS:-$(nproc)}"
load="$(nproc)"
while getopts "n:j:l:" option; do
  case "$option" in
    n) rounds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    l) load="$OPTARG" ;;
    *) sed -n '2,15p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="$(cd "${1:-$root/build/test}" && pwd)"
for n in "$rounds" "$jobs" "$load"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "stress-screens: not a number: $n" >&2; exit 2; }
done

# The suites that start a virtual display carry the label "onscreen"
# (cmake/DiscoverSuites.cmake).
only=()
if grep -q '^KOVA_TSAN:BOOL=ON$' "$build/CMakeCache.txt" 2> /dev/null; then
  mapfile -t names < <(grep -v -e '^#' -e '^$' "$root/tools/tsan-onscreen.txt")
  only=(-R "^($(IFS='|'; echo "${names[*]}"))\$")
fi
listed="$(ctest --test-dir "$build" -N -L '^onscreen$' "${only[@]}" | sed -n 's/^Total Tests: //p')"
[ "${listed:-0}" -gt 0 ] || { echo "stress-screens: $build has none of the on-screen tests built" >&2; exit 1; }

load_pid=""
stop_load() {
  if [ -n "$load_pid" ]; then
    kill "$load_pid" 2> /dev/null || true
    wait "$load_pid" 2> /dev/null || true
  fi
}
trap stop_load EXIT
if [ "$load" -gt 0 ]; then
  command -v stress-ng > /dev/null || { echo "stress-screens: stress-ng is not installed (tools/setup.sh)" >&2; exit 1; }
  stress-ng --cpu "$load" --quiet &
  load_pid=$!
fi

echo "stress-screens: $listed on-screen suites of $build, $rounds rounds, $jobs at once, $load load workers"
report="$build/stress-screens"
rm -rf "$report"
# The harness keeps a failed step's screen beside the test programs.
kept="$build/tests/screen-failures"
failed_rounds=0
all_start=$SECONDS
for round in $(seq 1 "$rounds"); do
  rm -rf "$kept"
  mkdir -p "$report"
  log="$report/round-$round.log"
  start=$SECONDS
  # CI set: a test that cannot run for lack of a tool fails instead of skipping.
  # A suite that hangs fails after half an hour, and the rounds go on.
  if CI=1 ctest --test-dir "$build" -L '^onscreen$' "${only[@]}" -j "$jobs" --timeout 1800 --output-on-failure --no-tests=error > "$log" 2>&1; then
    echo "round $round: passed in $((SECONDS - start)) s"
    rm -f "$log"
    continue
  fi
  failed_rounds=$((failed_rounds + 1))
  folder="$report/round-$round"
  mkdir -p "$folder"
  mv "$log" "$folder/ctest.log"
  [ -d "$kept" ] && cp -r "$kept/." "$folder/"
  echo "round $round: FAILED in $((SECONDS - start)) s; output in $folder/ctest.log"
  sed -n '/The following tests FAILED:/,$p' "$folder/ctest.log" | grep -E '^[[:space:]]+[0-9]+ - ' || true
  for shot in "$folder"/*.png; do
    [ -e "$shot" ] && echo "  screen: $shot"
  done
done
echo "stress-screens: $((rounds - failed_rounds)) of $rounds rounds passed in $((SECONDS - all_start)) s"
[ "$failed_rounds" -eq 0 ]
