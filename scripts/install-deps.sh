#!/usr/bin/env bash
# Installs every system package the build, the tests and the tools need (Debian 12).
# Quick and quiet when everything is already there; shows its progress while it installs.
set -euo pipefail
# The local backend serves HTTP with Boost.Beast (libboost-dev), not cpp-httplib: its realtime
# gateway must share the API's port, and cpp-httplib 0.11 has no WebSocket.
# The end-to-end test of the window runs the program under a virtual X server (xvfb) and clicks
# it from outside the process (xdotool).

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libmsgpack-cxx-dev liblz4-dev libsqlcipher-dev
  libssl-dev zlib1g-dev libcurl4-openssl-dev libboost-dev libpcre2-dev libfmt-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-nanum librsvg2-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  clang-14 libclang-rt-14-dev ccache time
  xvfb xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "[install-deps] installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# While apt works it shows a line per package at each stage (downloaded, unpacked, set up: the
# unpacking of a large set takes minutes) and every error or warning line at once; when it fails
# its whole output follows.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
progress() {
  sed -u -n -E \
    -e 's/^Get:[0-9]+ [^ ]+ [^ ]+ [^ ]+ ([^ ]+) [^ ]+ ([^ ]+) .*/[install-deps] downloaded \1 \2/p' \
    -e 's/^Unpacking ([^ ]+) .*/[install-deps] unpacking \1/p' \
    -e 's/^Setting up ([^ ]+) .*/[install-deps] set up \1/p' \
    -e 's/^([EW]: .*)/[install-deps] \1/p'
}
run_apt() {
  echo "[install-deps] apt-get $1"
  local status=0
  set +e
  $SUDO apt-get "$@" 2>&1 | tee "$log" | progress
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "[install-deps] apt-get $1 failed (exit $status):" >&2
    cat "$log" >&2
    exit 1
  fi
}
run_apt update -q
run_apt install -y -q --no-install-recommends "${missing[@]}"
