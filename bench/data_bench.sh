#!/usr/bin/env bash
# The data file benchmarks: FindUserByName of the last of 1,000,000 users against cat of the same
# file (whole processes, best of several runs each, in this one run), and locked AddToMasterItem
# throughput with 1 and 8 processes.
#   bench/data_bench.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/make-users" "$work" 1000000 "THE LAST CALLER"
size=$(stat -c %s "$work/TIME.DAT")
echo "TIME.DAT: 1000000 records, $size bytes"

# Best wall time in nanoseconds of running "$@" $runs times.
best() {
  local runs=7 best=0 start end took
  for _ in $(seq $runs); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    took=$((end - start))
    if [ "$best" -eq 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}
read_with_cat() { cat "$work/TIME.DAT" >/dev/null; }

read_with_cat  # both measured with the file in the page cache
found=$("$bin/bench-find-user" "$work" "the last caller")
[ "$found" = "1000000" ] || { echo "FindUserByName found '$found', wanted 1000000"; exit 1; }
cat_ns=$(best read_with_cat)
find_ns=$(best "$bin/bench-find-user" "$work" "the last caller")
awk -v c="$cat_ns" -v f="$find_ns" 'BEGIN {
  printf "cat > /dev/null:  %.1f ms\nFindUserByName:   %.1f ms\nratio:            %.2f (target at most 2)\n",
         c / 1e6, f / 1e6, f / c }'

"$bin/bench-master-add" "$work" 1 20000
"$bin/bench-master-add" "$work" 8 2500
