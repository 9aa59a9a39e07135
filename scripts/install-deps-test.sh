#!/usr/bin/env bash
# Runs scripts/install-deps.sh against a stand-in apt-get (and dpkg-query, id) on PATH and
# checks what a user sees: one line per package while it installs, and apt's own errors when
# it fails. Registered as the test install_deps_progress.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Nothing is installed; the user is root (no sudo).
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
case "$1" in
  update)
    echo "Get:1 http://deb.debian.org/debian bookworm InRelease [151 kB]"
    echo "Reading package lists..." ;;
  install)
    echo "Reading package lists..."
    echo "Get:1 http://deb.debian.org/debian bookworm/main amd64 cmake-data all 3.25.1-1 [2026 kB]"
    echo "Get:2 http://deb.debian.org/debian bookworm/main amd64 cmake amd64 3.25.1-1 [8692 kB]"
    echo "Unpacking cmake (3.25.1-1) ..."
    echo "Setting up cmake-data (3.25.1-1) ..."
    echo "Setting up cmake (3.25.1-1) ..."
    if [ -n "${FAKE_APT_FAIL:-}" ]; then
      echo "E: Sub-process /usr/bin/dpkg returned an error code (1)" >&2
      exit 100
    fi ;;
esac
exit 0
FAKE
chmod +x "$work/bin/"*
fail=0
check() {  # check DESCRIPTION FILE PATTERN
  if ! grep -qF -- "$3" "$2"; then
    echo "FAIL: $1: no line '$3' in:" >&2
    cat "$2" >&2
    fail=1
  fi
}

status=0
PATH="$work/bin:$PATH" bash "$root/scripts/install-deps.sh" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the install ended with $status" >&2; cat "$work/err" >&2; fail=1; }
check "download progress" "$work/out" "[install-deps] downloaded cmake-data 3.25.1-1"
check "download progress" "$work/out" "[install-deps] downloaded cmake 3.25.1-1"
check "set-up progress" "$work/out" "[install-deps] set up cmake"
if grep -q "Reading package lists" "$work/out"; then echo "FAIL: apt's chatter is shown" >&2; fail=1; fi

status=0
FAKE_APT_FAIL=1 PATH="$work/bin:$PATH" bash "$root/scripts/install-deps.sh" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: a failed install ended with $status, not 1" >&2; fail=1; }
check "the error at once" "$work/out" "[install-deps] E: Sub-process /usr/bin/dpkg returned an error code (1)"
check "the failure" "$work/err" "[install-deps] apt-get install failed (exit 100):"
check "apt's whole output" "$work/err" "Reading package lists..."
exit "$fail"
