#!/usr/bin/env bash
# The board on two machines sharing the door directory over GlusterFS: a volume on a server inside a
# network namespace of this run's own, mounted twice as two machines' clients, and the real door run
# on both (two_machines.cc). Everything it made is removed at the end, whatever failed.
# Usage: two_machines_test.sh BIN_DIR TEST_PROGRAM. Exits 77 (skipped), saying why, without root,
# FUSE, network namespaces or GlusterFS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
program=$2
source "$here/gluster_volume.sh"

gluster_check_tools || exit 77
if [ "${MINUTARY_PRIVATE_MOUNTS:-}" != "$$" ]; then
  # Again in a mount namespace of its own: no mount made here is seen outside, or outlives the run.
  unshare -m --propagation private true 2>/dev/null || { echo "skipped: no mount namespaces"; exit 77; }
  exec unshare -m --propagation private env MINUTARY_PRIVATE_MOUNTS=$$ bash "$0" "$@"
fi

work=$(mktemp -d /tmp/minutary-machines.XXXXXX)
cleanup() {
  gluster_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() {
  echo "FAIL: $*"
  tail -n 20 "$work"/log/*.log 2>/dev/null || true
  exit 1
}

status=0
gluster_start "$work/server" || status=$?
[ $status -ne 77 ] || exit 77
[ $status -eq 0 ] || fail "glusterd did not start"
gluster_volume tuned "$work/server/bricks/tuned" "${GLUSTER_TUNED_OPTIONS[@]}" || fail "no tuned volume"
gluster_mount tuned "$work/m1" "$GLUSTER_TUNED_MOUNT" || fail "machine 1 cannot mount the tuned volume"
gluster_mount tuned "$work/m2" "$GLUSTER_TUNED_MOUNT" || fail "machine 2 cannot mount the tuned volume"

gluster_volume plain "$work/server/bricks/plain" || fail "no volume with the default settings"
gluster_mount plain "$work/p1" "" || fail "machine 1 cannot mount the default volume"
gluster_mount plain "$work/p2" "" || fail "machine 2 cannot mount the default volume"

# door-files check-shared on both machines at once against the same directory, at machine 1's path;
# $1 machine 1's mount, $2 machine 2's. Leaves the two verdicts and exit codes in $work/check.*.
check_shared() {
  mkdir -p "$1/check"
  "$bin/door-files" check-shared "$1/check" --machines=2 >"$work/check.1" 2>&1 &
  local first=$!
  MINUTARY_MACHINE_AT=$1 MINUTARY_MACHINE_MOUNT=$2 MINUTARY_MACHINE_PROGRAM=$bin/door-files \
    "$here/on_machine.sh" check-shared "$1/check" --machines=2 >"$work/check.2" 2>&1 &
  local second=$!
  local code1=0 code2=0
  wait $first || code1=$?
  wait $second || code2=$?
  cat "$work/check.1" "$work/check.2"
  echo "$code1 $code2" >"$work/check.codes"
  [ -z "$(ls -A "$1/check")" ] || fail "check-shared left files behind: $(ls "$1/check")"
}

echo "== door-files check-shared on the tuned mounts"
check_shared "$work/m1" "$work/m2"
[ "$(cat "$work/check.codes")" = "0 0" ] || fail "check-shared did not find the tuned mounts safe"
grep -q "is safe for the door on 2 machines" "$work/check.1" "$work/check.2" || fail "no safe verdict"

echo "== door-files check-shared on mounts with the default settings"
check_shared "$work/p1" "$work/p2"
[ "$(cat "$work/check.codes")" = "1 1" ] || fail "check-shared did not find the default mounts unsafe"
[ "$(grep -c "is NOT safe for the door on 2 machines" "$work/check.1" "$work/check.2" | grep -c ':1$')" = 2 ] ||
  fail "no unsafe verdict from both machines"

echo "== the door on two machines"
TMPDIR=$work/m1 MINUTARY_MACHINE_AT=$work/m1 MINUTARY_MACHINE_MOUNT=$work/m2 \
  MINUTARY_ON_MACHINE=$here/on_machine.sh "$program" || fail "the door on two machines"
echo "two machines on GlusterFS: every check passed"
