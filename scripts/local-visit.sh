#!/usr/bin/env bash
# Builds what a local visit runs (the door, the sysop program, the tools and the sample door
# directory, no tests) into build-visit/, and runs a local visit of the door against a fresh copy of
# the sample door directory, which is removed when the visit ends. Arguments go to the door.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --sysop
dir=build-visit
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINUTARY_TESTS=OFF -DMINUTARY_BENCH=OFF >/dev/null
cmake --build "$dir" --target minutary musysop door-files host-files sample_door
bin=$PWD/$dir/bin
door=$(mktemp -d "${TMPDIR:-/tmp}/minutary-door.XXXXXX")
trap 'rm -rf "$door"' EXIT
cp -r "$dir/sample-door/." "$door"/
echo "Door directory (removed when the visit ends): $door"
cd "$door"
# The sysop program and the tools are found on PATH, as after an install.
PATH="$bin:$PATH" "$bin/minutary" LOCAL "$@"
