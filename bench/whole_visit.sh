#!/usr/bin/env bash
# The whole-visit benchmark: one scripted remote visit of the door (start, welcome, main menu, Q,
# write-back, bulletin) with the caller at the end of 100,000 users in TIME.DAT against the same visit
# with an empty TIME.DAT, and cat of the large TIME.DAT, all whole processes in one run; and the
# door's peak memory (max RSS of the child, from wait4, the figure /usr/bin/time -v shows).
#   bench/whole_visit.sh [BUILD-DIR] [USERS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
users=${2:-100000}
bin=$build/bin
source bench/page_cache.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two copies of the sample door directory (it logs visits and writes a bulletin, as a real door does).
cp -r "$build/sample-door" "$work/small"
cp -r "$build/sample-door" "$work/large"
caller=$(head -n 1 "$work/large/WCWORK/NODE1/USERINFO.DAT" | tr -d '\r')
"$bin/make-users" "$work/large" "$users" "$caller"
read_in_whole "$work/large/TIME.DAT"

"$bin/bench-whole-visit" "$bin/minutary" "$work/small" "$work/large" 7

