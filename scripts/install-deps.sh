#!/usr/bin/env bash
# Installs every system package the build, the tests and the tools need (Debian 12).
# Quick and quiet when everything is already there.
set -euo pipefail
# The local backend serves HTTP with Boost.Beast (libboost-dev), not cpp-httplib: its realtime
# gateway must share the API's port, and cpp-httplib 0.11 has no WebSocket.

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libmsgpack-cxx-dev liblz4-dev libsqlcipher-dev
  libssl-dev zlib1g-dev libcurl4-openssl-dev libboost-dev libpcre2-dev libfmt-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-nanum
  clang-14 libclang-rt-14-dev ccache time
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
# apt's output is kept quiet while it works and shown whole when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run_apt() {
  if ! $SUDO apt-get "$@" >"$log" 2>&1; then
    echo "[install-deps] apt-get $1 failed:" >&2
    cat "$log" >&2
    exit 1
  fi
}
run_apt update -q
run_apt install -y -q --no-install-recommends "${missing[@]}"
