#!/usr/bin/env bash
# A build optimised by a profile of the program's own work: scripts/build-profiled.sh [BUILD_DIR]
# (default build-profiled/). It builds an instrumented program, plays a fixed set of simulated
# battles and runs with it, then builds the program and the benchmarks again with the recorded
# profile and link-time optimisation. CB_BUILD_TARGET: what the second build makes besides the
# program (default: every benchmark); CB_JOBS: parallel jobs (default: one per core), which
# bounds the compilers running at once in both builds, the link-time-optimised links' included.
# The profile only changes how the code is laid out and inlined, never what it computes: the
# simulations print the same lines as in the plain build, which the script checks at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build-profiled"}
jobs=${CB_JOBS:-$(nproc)}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCB_PROFILE=generate \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF -DCB_LTO_JOBS= >/dev/null
echo "[profile] building the instrumented program into $dir ..." >&2
cmake --build "$dir" -j "$jobs" --target cardbattle
# A profile left by an earlier build would add its counts to this one.
find "$dir" -name '*.gcda' -delete
# The simulations keep their data in a folder of their own, made afresh: the user's data folder
# may hold a copy of older tables, which play other battles (with those every training run ended
# in the first chapters, so the later chapters' maps went untrained).
data="$dir/profile-data"
rm -rf "$data"
mkdir -p "$data"
# simulate OUT ARGS...: the program's summary of a simulation into OUT (its log to a file).
simulate() {
  local out=$1
  shift
  "$dir/src/app/cardbattle" simulate "$@" --package "$dir/content" --data "$data" >"$out" 2>"$dir/profile-run.log" || {
    cat "$dir/profile-run.log" >&2
    echo "[profile] failed: cardbattle simulate $*" >&2
    exit 1
  }
}
# Battles against every sample room, and whole runs of the sample campaign twice, single-threaded:
# as played without a revive (a third reach the last chapter, a sixth win it) and with the ad's
# revive (three in four reach the last chapter, half win it), so more than half the runs record
# the last chapter's generated maps and battles.
training=("--battles 600 --seed 1" "--runs 200 --seed 2" "--runs 200 --seed 3 --revive ad")
for i in "${!training[@]}"; do
  echo "[profile] recording: cardbattle simulate ${training[$i]}" >&2
  # shellcheck disable=SC2086
  simulate "$dir/profile-expected-$i.txt" ${training[$i]}
done
# Link-time optimisation lets the profile inline and lay out hot code across libraries. The
# test programs are left out: each would be a whole-program link of its own.
cmake -S "$root" -B "$dir" -DCB_PROFILE=use -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DCB_LTO_JOBS="$jobs" >/dev/null
targets=${CB_BUILD_TARGET:-$(cmake --build "$dir" --target help | sed -n 's/^\([a-z0-9_]*_bench\):.*/\1/p' | tr '\n' ' ')}
echo "[profile] building the program and $targets with the profile ..." >&2
# shellcheck disable=SC2086
cmake --build "$dir" -j "$jobs" --target cardbattle $targets
for i in "${!training[@]}"; do
  # shellcheck disable=SC2086
  simulate "$dir/profile-actual-$i.txt" ${training[$i]}
  if ! cmp -s "$dir/profile-expected-$i.txt" "$dir/profile-actual-$i.txt"; then
    echo "[profile] the profiled program plays differently: cardbattle simulate ${training[$i]}" >&2
    diff "$dir/profile-expected-$i.txt" "$dir/profile-actual-$i.txt" | head -20 >&2
    exit 1
  fi
done
echo "[profile] built into $dir; its simulations print the instrumented program's lines" >&2
