#!/usr/bin/env bash
# Configures and builds into a build folder: scripts/build.sh [BUILD_DIR] [extra cmake -D options...]
# CB_BUILD_TARGET: the targets to build (default: everything); CB_JOBS: parallel jobs;
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
jobs=${CB_JOBS:-$(nproc)}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
fi
# CB_TIME_LOG: write the build's /usr/bin/time -v figures there (scripts/build-times.sh reads them).
time_cmd=()
if [ -n "${CB_TIME_LOG:-}" ]; then time_cmd=(/usr/bin/time -v -o "$CB_TIME_LOG"); fi
# shellcheck disable=SC2086
"${time_cmd[@]}" cmake --build "$dir" -j "$jobs" ${CB_BUILD_TARGET:+--target $CB_BUILD_TARGET}
