#!/usr/bin/env bash
# Builds everything (program, tests, benchmarks, tools) and runs every test.
#   scripts/test.sh                    into build/
#   CB_BUILD_DIR=dir scripts/test.sh   into another folder (extra cmake options in CB_CMAKE_ARGS)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${CB_BUILD_DIR:-"$root/build"}
bash "$root/scripts/install-deps.sh"
# shellcheck disable=SC2086
bash "$root/scripts/build.sh" "$dir" ${CB_CMAKE_ARGS:-}
cd "$dir"
ctest --output-on-failure -j "${CB_JOBS:-$(nproc)}"
