#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: once plainly, built as the Release
# configuration a sysop installs (into build-release/), and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Both builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layering.sh
scripts/check-format.sh
jobs=$(nproc)
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build-release --output-on-failure -j "$jobs"
scripts/build.sh build-asan -DMINUTARY_SANITIZE=ON -DMINUTARY_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
