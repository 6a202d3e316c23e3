#!/usr/bin/env bash
# Checks that the project's own C++ files are formatted with the project's .clang-format; with --fix,
# formats them in place. Run by the test command. Every .cc and .h of the tree counts, a new file not
# yet added to git included; only the build folders are left out (scripts/tree-files.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(scripts/tree-files.sh '*.cc' '*.h')
if [[ "${1-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*: (error|warning):' "$report" | cut -d: -f1 | sort -u | sed 's/^/format: /'
  echo "format: run scripts/check-format.sh --fix"
  exit 1
fi
echo "format: every file as .clang-format says"
