#!/usr/bin/env bash
# The house's checks cannot be got round: each fault below, planted alone in a scratch copy of the
# tree, must make its check fail and name the file it is in; the copy as it is passes both checks,
# and a misformatted file inside a build folder is not the format check's business.
# Usage: planted_faults_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "${1:?usage: planted_faults_test.sh SOURCE_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$source_dir" && scripts/tree-files.sh '*' | tar -cf - -T -) | tar -xf - -C "$scratch"
cd "$scratch" || exit 1

passed=0
failed=0
report() {  # report OK|FAULT description [output]
  if [[ "$1" == OK ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $2"
    [[ -n "${3-}" ]] && sed 's/^/    /' <<<"$3"
  fi
}

# Runs `check` and expects it to fail naming `file`; the planted change is then undone.
expect_caught() {
  local check=$1 file=$2 what=$3 output
  if output=$(bash "scripts/$check" 2>&1); then
    report FAULT "$check let through $what" "$output"
  elif ! grep -qF "$file" <<<"$output"; then
    report FAULT "$check failed on $what without naming $file" "$output"
  else
    report OK "$what"
  fi
}

keep() { cp -p "$1" "$1.kept"; }
restore() { mv "$1.kept" "$1"; }

for check in check-layering.sh check-format.sh; do
  if output=$(bash "scripts/$check" 2>&1); then report OK "$check on the clean copy"; else
    report FAULT "$check fails on the clean copy" "$output"
  fi
done

# Includes that point up or sideways, in every form the compiler reads: FILE|LINE.
include_faults=(
  'door/core/random.cc|#include <door/visit/leaving.h>'
  'door/core/random.cc|#include "../visit/leaving.h"'
  'door/core/random.cc|#  include "door/visit/leaving.h"'
  'door/core/random.cc|  #include "door/visit/leaving.h"'
  'door/core/random.cc|#include_next "door/visit/leaving.h"'
  'common/text/numbers.cc|#include "common/../door/core/visit.h"'
  'door/features/bulletin/bulletin.cc|#include "door/features/time_bank/time_bank.h"'
  'door/features/gamble_house/trivia/trivia_file.cc|#include "../../../../door/visit/leaving.h"'
  'door/config/door_config.h|#include "sysop/sysop_session.h"'
)
for fault in "${include_faults[@]}"; do
  file=${fault%%|*}
  keep "$file"
  printf '%s\n' "${fault#*|}" >>"$file"
  expect_caught check-layering.sh "$file" "$file: ${fault#*|}"
  restore "$file"
done

# A new file, never added to git, with an upward include.
printf '#pragma once\n#include "door/visit/leaving.h"\n' >door/core/new_piece.h
expect_caught check-layering.sh door/core/new_piece.h "an upward include in a new file"
rm door/core/new_piece.h

# Links that point up: FILE|WHAT TO APPEND (several lines where a call spans them).
link_faults=(
  'door/CMakeLists.txt|target_link_libraries(door_core PUBLIC door_visit)'
  $'door/CMakeLists.txt|minutary_library(door_spare door/core door_terminal\n                 door_visit)'
  'tests/CMakeLists.txt|TARGET_LINK_LIBRARIES (common_text INTERFACE door_core)'
  'common/CMakeLists.txt|link_libraries(door_core)'
)
for fault in "${link_faults[@]}"; do
  file=${fault%%|*}
  keep "$file"
  printf '%s\n' "${fault#*|}" >>"$file"
  expect_caught check-layering.sh "$file" "$file: ${fault#*|}"
  restore "$file"
done

# A new misformatted file fails the format check; the same file inside a build folder does not.
printf 'int  Piece( ){return 1;}\n' >door/core/new_piece.cc
expect_caught check-format.sh door/core/new_piece.cc "a new misformatted file"
mkdir -p build-planted elsewhere/x && touch elsewhere/x/CMakeCache.txt
mv door/core/new_piece.cc build-planted/new_piece.cc
cp build-planted/new_piece.cc elsewhere/x/new_piece.cc
if output=$(bash scripts/check-format.sh 2>&1); then report OK "build folders left out"; else
  report FAULT "check-format.sh reads a build folder" "$output"
fi

echo "$passed passed, $failed failed"
((failed == 0))
