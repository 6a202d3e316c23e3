#!/usr/bin/env bash
# The sysop tools benchmark: the statistics and the all-users list of the sysop program over a
# TIME.DAT of 1,000,000 users, against cat of the same file and, for the list's pages, a plain
# program that pages the same way; all whole processes in one run. Use a Release build.
#   bench/sysop_tools.sh [BUILD-DIR] [USERS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
users=${2:-1000000}
bin=$build/bin
source bench/page_cache.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$build/sample-door" "$work/door"
caller=$(head -n 1 "$work/door/WCWORK/NODE1/USERINFO.DAT" | tr -d '\r')
"$bin/make-users" "$work/door" "$users" "$caller"
read_in_whole "$work/door/TIME.DAT"

"$bin/bench-sysop-tools" "$(realpath "$bin/musysop")" "$(realpath "$bin/bench-plain-pager")" "$work/door" "$users" \
  "${3:-5}"
