#!/usr/bin/env bash
# The terminal benchmarks: a door idle in GetKey on a pseudo-terminal for 10 seconds (CPU time and
# wake-ups), and a 2 MB listing through PrintLine against plain write(2) of the same lines.
#   bench/terminal_bench.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin
"$bin/bench-idle-getkey" 10
"$bin/bench-printline-output" 5
