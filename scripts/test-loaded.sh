#!/usr/bin/env bash
# Runs the plain test suite once while stress-ng keeps every core busy, as a machine loaded by other
# work is: a test that fails here depends on timing instead of on the door's own waits. The build
# directory (default build/) is built first; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=${1:-build}
shift || true
scripts/build.sh "$dir"
stress-ng --cpu "$(nproc)" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT
ctest --test-dir "$dir" --output-on-failure -j 4 "$@"
