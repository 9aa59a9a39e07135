#!/usr/bin/env bash
# Builds the program and runs it: scripts/run.sh [program arguments...]
# Builds only the program and what it ships with (the table database made from content/), not
# the tests; the build's progress goes to stderr so the program's own output stays clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
echo "[run] building the program into $root/build ..." >&2
CB_BUILD_TARGET=cardbattle bash "$root/scripts/build.sh" "$root/build" >&2
exec "$root/build/src/app/cardbattle" "$@"
