#!/usr/bin/env bash
# Checks that the project's folders depend one way only: every #include of a project header, and every
# library a folder's library links, points at the folder itself or at a folder it may use (below it).
# Run by the test command; prints each offending line and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may use besides itself. A new folder must be added here before it builds.
declare -A uses=(
  [common/errors]=""
  [common/text]="common/errors"
  [common/files]="common/errors common/text"
  [common/dates]="common/errors common/text"
  [common/serial]="common/errors common/text"
  [common/console]="common/errors common/text"
  [common/host]="common/errors common/text common/files common/dates common/data"
  [common/data]="common/errors common/text common/files common/dates"
  [common/program]="common/errors common/text common/dates common/serial common/console"
  [door/config]="common/errors common/text common/files common/dates common/data"
  [door/terminal]="common/errors common/text common/dates common/serial common/console"
  [door/core]="common/errors common/text common/files common/dates common/serial common/console common/data common/host door/config door/terminal"
  # Every feature folder under door/features; a feature never uses another one.
  [door/features/*]="common/errors common/text common/files common/dates common/serial common/console common/data common/host door/config door/terminal door/core"
  # door/features itself holds no code: its library is the sum of the features.
  [door/features]="door/features/*"
  [door/visit]="common/errors common/text common/files common/dates common/serial common/console common/data common/host common/program door/config door/terminal door/core door/features door/features/*"
  [sysop]="common/errors common/text common/files common/dates common/serial common/console common/data common/host common/program door/config door/terminal"
)

# Inside the sysop program, what each of its folders may use of the others (a header path names one
# header alone). The terminal routines sit below the program and reach only the session they work on;
# the tools' folders use the program's shared pieces in sysop/ and the terminal, the lists the prizes
# too (the user editor gives prizes, a list shows them). Every folder of the outside table's sysop
# entry may be used from each of them.
declare -A sysop_uses=(
  [sysop]="sysop/terminal sysop/lists sysop/prizes sysop/statistics"
  [sysop/terminal]="sysop/sysop_session.h"
  [sysop/lists]="sysop sysop/terminal sysop/prizes"
  [sysop/prizes]="sysop sysop/terminal"
  [sysop/statistics]="sysop sysop/terminal"
)

# The library target of each folder, as the CMake files name them.
library_folder() {
  case "$1" in
    common_*) echo "common/${1#common_}" ;;
    door_*) [[ -d "door/features/${1#door_}" ]] && echo "door/features/${1#door_}" || echo "door/${1#door_}" ;;
    sysop_terminal) echo "sysop/terminal" ;;
    sysop_*) echo "sysop" ;;
    *) echo "" ;;
  esac
}

failures=0
allowed() {
  local from=$1 to=$2 header=${3-}
  [[ "$to" == "$from" ]] && return 0
  if [[ "$from" == sysop* && "$to" == sysop* ]]; then
    for use in ${sysop_uses[$from]-}; do
      [[ "$to" == "$use" || "$header" == "$use" ]] && return 0
    done
    return 1
  fi
  local key=$from
  [[ "$from" == sysop/* ]] && key=sysop
  [[ "$from" == door/features/* ]] && key='door/features/*'
  for use in ${uses[$key]-}; do
    # shellcheck disable=SC2053  # a use may be a pattern: door/features/* is any feature
    [[ "$to" == $use ]] && return 0
  done
  return 1
}

# The folder a header or source belongs to: two path parts (common/data, sysop/lists), three for a
# feature (door/features/time_bank, its sub-folders included), or sysop for a file directly in sysop/.
folder_of() {
  case "$1" in
    sysop/*/*) echo "$1" | cut -d/ -f1-2 ;;
    sysop/*) echo sysop ;;
    door/features/*/*) echo "$1" | cut -d/ -f1-3 ;;
    *) echo "$1" | cut -d/ -f1-2 ;;
  esac
}

while IFS= read -r match; do
  file=${match%%:*}
  [[ "$file" == door/main.cc ]] && continue  # the door program itself sits on top of every folder
  header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$match")
  case "$header" in common/* | door/* | sysop/*) ;; *) continue ;; esac
  target=$(folder_of "$header")
  from=$(folder_of "$file")
  if ! allowed "$from" "$target" "$header"; then
    echo "layering: $file includes $header ($from may not use $target)"
    failures=$((failures + 1))
  fi
done < <(grep -rnE '^#include "' common door sysop --include=*.h --include=*.cc || true)

# Folders without a table entry have no place in the layering yet.
for dir in common/* door/* door/features/*; do
  key=$dir
  [[ "$dir" == door/features/* ]] && key='door/features/*'
  [[ -d "$dir" && -z "${uses[$key]+x}" ]] && { echo "layering: $dir has no place in scripts/check-layering.sh"; failures=$((failures + 1)); }
done
for dir in sysop/*; do
  [[ -d "$dir" && -z "${sysop_uses[$dir]+x}" ]] && { echo "layering: $dir has no place in scripts/check-layering.sh"; failures=$((failures + 1)); }
done

while IFS= read -r line; do
  file=${line%%:*}
  args=$(sed -E 's/.*minutary_(library|feature)\(([^)]*)\).*/\2/' <<<"$line")
  read -r -a words <<<"$args"
  from=${words[1]}
  for dep in "${words[@]:2}"; do
    target=$(library_folder "$dep")
    [[ -z "$target" ]] && continue
    if ! allowed "$from" "$target"; then
      echo "layering: $file: ${words[0]} links $dep ($from may not use $target)"
      failures=$((failures + 1))
    fi
  done
done < <(grep -rnE 'minutary_(library|feature)\(' common door sysop --include=CMakeLists.txt | sed -E 's/^([^:]+):[0-9]+:/\1:/')

if ((failures > 0)); then
  echo "layering: $failures problem(s)"
  exit 1
fi
echo "layering: every include and link points down"
