#!/usr/bin/env bash
# Prints the project's files whose names match the patterns given (`tree-files.sh '*.cc' '*.h'`),
# tracked by git or not, outside every build folder: build*/ at the top, and any folder that holds a
# CMakeCache.txt (a build tree configured wherever `cmake -B` was pointed). Paths are relative to the
# top of the tree; the checks run on what this prints.
set -euo pipefail
cd "$(dirname "$0")/.."

prune=(-name .git -o -path './build*')
while IFS= read -r cache; do
  prune+=(-o -path "$(dirname "$cache")")
done < <(find . -name .git -prune -o -name CMakeCache.txt -print)

names=()
for pattern in "$@"; do
  ((${#names[@]} > 0)) && names+=(-o)
  names+=(-name "$pattern")
done

find . \( "${prune[@]}" \) -prune -o -type f \( "${names[@]}" \) -print | sed 's|^\./||' | LC_ALL=C sort
