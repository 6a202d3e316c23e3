#!/bin/sh
# Runs a program as on another machine of the board: in a mount namespace of its own, the mount named
# by MINUTARY_MACHINE_MOUNT is put at the path MINUTARY_MACHINE_AT, where the first machine has its
# own mount, so the program finds the door directory at the same path through the other client.
# The program is MINUTARY_MACHINE_PROGRAM, given this script's arguments; it keeps the process id, so
# whoever started this script watches the program itself.
set -eu
here=$(pwd -P)
exec unshare -m --propagation private sh -c '
  mount --bind "$MINUTARY_MACHINE_MOUNT" "$MINUTARY_MACHINE_AT" && cd "$0" && exec "$MINUTARY_MACHINE_PROGRAM" "$@"
' "$here" "$@"
