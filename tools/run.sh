#!/usr/bin/env bash
# Sets up, builds the optimised play build and starts BriskoVelmar in a window
# on the repo's own content (the data/ folder). Arguments are passed on to the
# program (for example -demofile=... -record).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup.sh
tools/build-play.sh "$root/build/play"

# The program finds its content relative to the folder it starts in.
cd "$root/data"
exec "$root/build/play/BriskoVelmar" "$@"
