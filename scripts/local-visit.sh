#!/usr/bin/env bash
# Builds the door and runs a local visit against a fresh copy of the sample door directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
door=$(mktemp -d "${TMPDIR:-/tmp}/minutary-door.XXXXXX")
cp -r build/sample-door/. "$door"/
echo "Door directory: $door"
cd "$door"
exec "$OLDPWD/build/bin/minutary" LOCAL "$@"
