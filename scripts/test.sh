#!/usr/bin/env bash
# Builds everything (program, tests, benchmarks, tools) and runs every test.
#   CB_BUILD_TARGET=test_programs scripts/test.sh   builds only the test programs and what they need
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
