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

failures=0
fail() {
  echo "layering: $1"
  failures=$((failures + 1))
}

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

# The folder a header or source belongs to, left in `folder`: two path parts (common/data,
# sysop/lists), three for a feature (door/features/time_bank, its sub-folders included), or sysop for
# a file directly in sysop/. (Results go through a variable: the check runs it for every include.)
folder_of() {
  local -a parts
  IFS=/ read -r -a parts <<<"$1"
  case "$1" in
    sysop/*/*) folder=sysop/${parts[1]} ;;
    sysop/*) folder=sysop ;;
    door/features/*/*) folder=door/features/${parts[2]} ;;
    */*) folder=${parts[0]}/${parts[1]} ;;
    *) folder=$1 ;;
  esac
}

# `path` with its "." and ".." parts worked out, as the compiler would find it, left in `path`;
# empty when it climbs above the top of the tree.
normalise() {
  local -a parts=() out=()
  IFS=/ read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    case "$part" in
      "" | .) ;;
      ..)
        ((${#out[@]} > 0)) || { path=""; return; }
        unset 'out[-1]'
        ;;
      *) out+=("$part") ;;
    esac
  done
  local IFS=/
  path="${out[*]}"
}

# Every include, whatever its form: <...> or "...", spaces before or after the "#", include_next, a
# path relative to the including file. A quoted name is looked for beside the including file first,
# as the compiler does, then from the top of the tree (the only include directory).
include_form='^[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*([<"])([^>"]+)[>"]'
mapfile -t sources < <(scripts/tree-files.sh '*.cc' '*.h' '*.hh' '*.cpp' '*.hpp' '*.cxx' '*.inc' | grep -E '^(common|door|sysop)/')
for file in "${sources[@]}"; do
  [[ "$file" == door/main.cc ]] && continue  # the door program itself sits on top of every folder
  folder_of "$file"
  from=$folder
  here=${file%/*}
  number=0
  while IFS= read -r line || [[ -n "$line" ]]; do
    number=$((number + 1))
    [[ "$line" =~ $include_form ]] || continue
    name=${BASH_REMATCH[3]}
    if [[ "${BASH_REMATCH[2]}" == '"' && -e "$here/$name" ]]; then
      normalise "$here/$name"
    else
      normalise "$name"
    fi
    header=$path
    case "$header" in common/* | door/* | sysop/*) ;; *) continue ;; esac
    folder_of "$header"
    target=$folder
    allowed "$from" "$target" "$header" || fail "$file:$number includes $name ($from may not use $target)"
  done <"$file"
done

# Folders without a table entry have no place in the layering yet.
for dir in common/* door/* door/features/*; do
  key=$dir
  [[ "$dir" == door/features/* ]] && key='door/features/*'
  [[ -d "$dir" && -z "${uses[$key]+x}" ]] && fail "$dir has no place in scripts/check-layering.sh"
done
for dir in sysop/*; do
  [[ -d "$dir" && -z "${sysop_uses[$dir]+x}" ]] && fail "$dir has no place in scripts/check-layering.sh"
done

# The links, from every CMake file in the tree: the project's own library helpers (name, folder, then
# what it links) and every target_link_libraries of a folder's library. Each call is read whole,
# across its lines, comments left out; CMake's command names are read in any case.
mapfile -t cmake_files < <(scripts/tree-files.sh CMakeLists.txt '*.cmake')
calls=()
for file in "${cmake_files[@]}"; do
  text=$(sed -E 's/#.*$//' "$file" | tr '\n\t' '  ')
  while IFS= read -r call; do
    [[ -n "$call" ]] && calls+=("$file:${call#[^A-Za-z]}")
  done < <(grep -oiE '(^|[^A-Za-z0-9_])(minutary_library|minutary_feature|target_link_libraries|link_libraries)[[:space:]]*\([^)]*\)' <<<"$text" || true)
done

# Which folder each library is built from, as the helpers name it.
declare -A library_folder=()
for entry in "${calls[@]}"; do
  call=${entry#*:}
  command=$(tr '[:upper:]' '[:lower:]' <<<"${call%%(*}")
  read -r -a words <<<"${call#*(}"
  case "${command%%[[:space:]]*}" in
    minutary_library | minutary_feature) ((${#words[@]} >= 2)) && folder_of "${words[1]%)}/-" &&
      library_folder[${words[0]%)}]=$folder ;;
  esac
done

for entry in "${calls[@]}"; do
  file=${entry%%:*}
  call=${entry#*:}
  command=$(tr '[:upper:]' '[:lower:]' <<<"${call%%(*}")
  call=${call#*(}
  read -r -a words <<<"${call%)}"
  case "${command%%[[:space:]]*}" in
    minutary_library | minutary_feature) library=${words[0]-}; deps=("${words[@]:2}") ;;
    target_link_libraries) library=${words[0]-}; deps=("${words[@]:1}") ;;
    link_libraries)
      # Links every later target of its folder, whatever its layer: only a target's own links say
      # which layer it sits on.
      [[ "$file" == common/* || "$file" == door/* || "$file" == sysop/* || "$file" == CMakeLists.txt ]] &&
        fail "$file: link_libraries(${words[*]}) links a whole folder; link each library with target_link_libraries"
      continue
      ;;
  esac
  from=${library_folder[$library]-}
  [[ -z "$from" ]] && continue  # a program, a test or a tool: they sit on top
  for dep in "${deps[@]}"; do
    target=${library_folder[$dep]-}
    [[ -z "$target" ]] && continue  # a keyword, a variable or an outside library
    allowed "$from" "$target" || fail "$file: $library links $dep ($from may not use $target)"
  done
done

if ((failures > 0)); then
  echo "layering: $failures problem(s)"
  exit 1
fi
echo "layering: every include and link points down"
