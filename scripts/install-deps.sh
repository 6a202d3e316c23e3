#!/usr/bin/env bash
# Installs the Debian packages that building and testing Minutary need; does nothing when all are there.
# With --sysop, only what building and installing the programs needs (no tests, no benchmarks).
set -euo pipefail
# The programs, the sample door directory and the man pages.
packages=(cmake ninja-build g++ pkg-config libncurses-dev scdoc)
if [ "${1-}" != "--sysop" ]; then
  # The tests, the benchmarks, the format check, and the real clients and loads the tests use.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev socat faketime clang-format telnet
             tmux man-db stress-ng glusterfs-server glusterfs-client)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
