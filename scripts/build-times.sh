#!/usr/bin/env bash
# Where the build's time goes: a clean build without ccache, then its wall and CPU time, the
# lines of code, the CPU time per line and the 20 slowest translation units (Ninja's log).
#
#   scripts/build-times.sh                   clean build into build-times/ (jobs: CB_JOBS or nproc)
#   scripts/build-times.sh --report DIR [REV]  the report of a build already made in DIR (its
#                                            time -v output in DIR/build-time.log, if any), with
#                                            the lines of REV (default: the working tree)
#   scripts/build-times.sh --lines [REV]     lines of code of the working tree, or of a revision
#   extra cmake options for the clean build: CB_CMAKE_ARGS="-DCB_BENCH=OFF"
#
# Lines of code: the non-blank lines of the C++ sources (*.h, *.hpp, *.cpp, *.cc, *.def) that
# git knows or would add, counted the same way for a revision.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

count_lines() {
  # shellcheck disable=SC2086
  git grep -c -v -e '^[[:space:]]*$' ${1:---untracked} -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.def' |
    awk -F: '{ s += $NF } END { print s + 0 }'
}

report() {
  local dir=$1 lines=$2
  local log="$dir/build-time.log"
  if [ -f "$log" ]; then
    awk -v lines="$lines" -v jobs="${CB_JOBS:-?}" '
      /User time/   { user = $NF }
      /System time/ { sys = $NF }
      /Elapsed \(wall clock\)/ {
        n = split($NF, p, ":"); wall = 0
        for (i = 1; i <= n; i++) wall = wall * 60 + p[i]
      }
      END {
        cpu = user + sys
        printf "wall time:        %.1f s (jobs %s, nproc %s)\n", wall, jobs, ENVIRON["CB_NPROC"]
        printf "CPU time:         %.1f s (user %.1f + sys %.1f), %.1f CPU-minutes\n", cpu, user, sys, cpu / 60
        printf "lines of code:    %d\n", lines
        if (lines > 0) printf "CPU per line:     %.2f ms\n", 1000 * cpu / lines
      }' "$log"
  else
    echo "lines of code:    $lines"
  fi
  local ninja_log="$dir/.ninja_log"
  if [ -f "$ninja_log" ]; then
    # Ninja's log: start and end in ms, then the output; later lines of one output win.
    awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { t[$4] = $2 - $1 }
      END { for (o in t) { s += t[o]; n++ }; printf "translation units: %d, %.1f s summed\n", n, s / 1000 }' "$ninja_log"
    echo "20 slowest translation units (s):"
    awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { t[$4] = $2 - $1 } END { for (o in t) printf "%8.1f  %s\n", t[o] / 1000, o }' \
      "$ninja_log" | sort -rn | awk 'NR <= 20'  # awk reads all: no broken pipe under pipefail
  fi
}

case "${1:-}" in
  --lines)
    count_lines "${2:-}"
    exit 0
    ;;
  --report)
    CB_NPROC=$(nproc) report "${2:?build folder}" "$(count_lines "${3:-}")"
    exit 0
    ;;
esac

dir="$root/build-times"
jobs=${CB_JOBS:-$(nproc)}
rm -rf "$dir"
# shellcheck disable=SC2086
CCACHE_DISABLE=1 cmake -S "$root" -B "$dir" -G Ninja ${CB_CMAKE_ARGS:-} >/dev/null
echo "clean build of $root into $dir with $jobs jobs, ccache disabled ..."
CCACHE_DISABLE=1 /usr/bin/time -v -o "$dir/build-time.log" cmake --build "$dir" -j "$jobs" >"$dir/build-output.log" 2>&1 ||
  { tail -n 30 "$dir/build-output.log"; exit 1; }
CB_JOBS=$jobs CB_NPROC=$(nproc) report "$dir" "$(count_lines)"
