#!/usr/bin/env bash
# The visit scans benchmark: what the look-up at admission and the bank total recount at the visit's
# end cost over a TIME.DAT of 1,000,000 users, against cat of the same file, whole processes in one
# run. Use a Release build.
#   bench/visit_scans.sh [BUILD-DIR] [USERS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
users=${2:-1000000}
bin=$build/bin
source bench/page_cache.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for dir in one lookup both; do cp -r "$build/sample-door" "$work/$dir"; done
caller=$(head -n 1 "$work/one/WCWORK/NODE1/USERINFO.DAT" | tr -d '\r')
"$bin/make-users" "$work/one" 1 "$caller"
"$bin/make-users" "$work/both" "$users" "$caller"
cp "$work/both/TIME.DAT" "$work/lookup/TIME.DAT"
# One balance of 1000 in the look-up copy: its first visit stores a total over 5, so that the
# counted visits skip the recount; every balance of the other copy is 0, so each visit recounts.
"$bin/bench-set-balance" "$work/lookup" 1 1000
read_in_whole "$work"/{one,lookup,both}/TIME.DAT

"$bin/bench-visit-scans" "$bin/minutary" "$work/one" "$work/lookup" "$work/both" "${3:-9}"
