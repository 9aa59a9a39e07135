#!/usr/bin/env bash
# Builds the program and runs it: scripts/run.sh [program arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" >/dev/null
exec "$root/build/src/app/cardbattle" "$@"
