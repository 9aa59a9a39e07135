#!/usr/bin/env bash
# Builds the program and runs it: scripts/run.sh [program arguments...]
# Without arguments it plays: in a window (`cardbattle play`) where a display is, otherwise one
# auto-played run headless (`cardbattle`); it says which on stderr.
# Builds only the program and what it ships with (the table database made from content/), not
# the tests; the build's progress goes to stderr so the program's own output stays clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
echo "[run] building the program into $root/build ..." >&2
CB_BUILD_TARGET=cardbattle bash "$root/scripts/build.sh" "$root/build" >&2
if [ $# -eq 0 ]; then
  if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ "${SDL_VIDEODRIVER:-}" != "dummy" ]; then
    echo "[run] a display is here: the game opens in a window (cardbattle play; close it to leave)" >&2
    exec "$root/build/src/app/cardbattle" play
  fi
  echo "[run] no display: one auto-played run headless (cardbattle)" >&2
fi
exec "$root/build/src/app/cardbattle" "$@"
