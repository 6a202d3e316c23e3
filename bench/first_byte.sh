#!/usr/bin/env bash
# The start-up benchmark: fork to the first byte the caller receives, the door (--console=none, a
# remote caller on standard input and output) against a plain C program that writes one byte, in one
# run. Build with -DCMAKE_BUILD_TYPE=Release for figures that mean something.
#   bench/first_byte.sh [BUILD-DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-200}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$build/sample-door" "$work/door"
"$bin/bench-first-byte" "$bin/minutary" "$work/door" "$bin/bench-one-byte" "$rounds"
