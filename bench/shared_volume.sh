#!/usr/bin/env bash
# The shared-volume benchmark: a visit's start-up and leaving with the door directory on a GlusterFS
# volume with the settings a board on several machines needs, against the same door directory on local
# disk, in one run; then the calls one visit makes to the files on the volume, counted with strace.
# Needs root, FUSE, network namespaces and GlusterFS, as the multi-machine test does; everything it
# made (glusterd, the brick, the mount, the namespace, the files) is removed at the end, whatever failed.
#   bench/shared_volume.sh [BUILD-DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rounds=${2:-9}
bin=$build/bin
source tests/machines/gluster_volume.sh

gluster_check_tools || exit 77
command -v strace >/dev/null || { echo "skipped: no strace"; exit 77; }
if [ "${MINUTARY_PRIVATE_MOUNTS:-}" != "$$" ]; then
  # Again in a mount namespace of its own: no mount made here is seen outside, or outlives the run.
  exec unshare -m --propagation private env MINUTARY_PRIVATE_MOUNTS=$$ bash "$0" "$build" "$rounds"
fi

# The local copy sits on the disk that holds the build, not on a tmpfs.
work=$(mktemp -d "$build/shared-volume.XXXXXX")
cleanup() {
  gluster_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

gluster_start "$work/server" || { echo "glusterd did not start"; exit 1; }
gluster_volume tuned "$work/server/bricks/tuned" "${GLUSTER_TUNED_OPTIONS[@]}" || exit 1
gluster_mount tuned "$work/volume" "$GLUSTER_TUNED_MOUNT" || exit 1

cp -r "$build/sample-door" "$work/volume/door"
cp -r "$build/sample-door" "$work/local"
# The board of several machines as docs/several-machines.md lays it out: the door directory on the
# volume, the host's home directory (the nodes' drop files) on the node machine's own disk, named by
# configuration line 12.
cp -r "$build/sample-door" "$work/volume/split"
mkdir "$work/home"
mv "$work/volume/split/WCWORK" "$work/home/"
awk -v home="$work/home/" 'NR == 12 { printf "%s\r\n", home; next } { print }' \
  "$build/sample-door/MINUTARY.CFG" >"$work/volume/split/MINUTARY.CFG"

echo "The whole door directory on the volume, the drop files too:"
"$bin/bench-shared-volume" "$bin/minutary" "$work/volume/door" "$work/local" "$rounds" | tail -n +2
echo "The door directory on the volume, the host's home directory (the drop files) on local disk:"
"$bin/bench-shared-volume" "$bin/minutary" "$work/volume/split" "$work/local" "$rounds" "$work/home/WCWORK/NODE1" |
  tail -n +2

# The calls of one return visit (the second on each side), by system call: those on the door
# directory's files (strace -y names each descriptor's file; a path relative to the door directory
# counts), on the volume and for comparison on local disk. A lock (F_OFD_SETLKW) is told from the
# fcntl calls that only read or set a descriptor's flags, which never leave the machine.
cat >"$work/traced-door" <<EOF
#!/bin/sh
n=\$(ls "$work" | grep -c '^trace\.' || true)
exec strace -f -y -qq -o "$work/trace.\$n.\$(basename "\$(pwd -P)")" \
  -e trace=%file,fsync,fdatasync,fcntl,flock,read,pread64,write,pwrite64,close,getdents64,fstatfs "$bin/minutary" "\$@"
EOF
chmod +x "$work/traced-door"
"$bin/bench-shared-volume" "$work/traced-door" "$work/volume/door" "$work/local" 1 >/dev/null
"$bin/bench-shared-volume" "$work/traced-door" "$work/volume/split" "$work/local" 1 "$work/home/WCWORK/NODE1" >/dev/null
count_calls() {  # $1 the trace, $2 the directory whose files count (by name, or a path from it)
  sed -E 's/^[0-9]+ +//; s/AT_FDCWD<[^>]*>/AT_FDCWD/' "$1" | grep -v '^getcwd' |
    grep -E -e "$2" -e '^[a-z0-9]+\((AT_FDCWD, )?"\./' |
    sed -E 's/^fcntl(\(.*F_OFD_SETLKW?,)/lock\1/; s/^fcntl(\(.*F_[GS]ETFL)/fcntl-flags\1/; s/\(.*//' | sort | uniq -c | sort -rn |
    awk '{ printf "    %-12s %5d\n", $2, $1; if ($2 != "fcntl-flags") total += $1 }
         END { printf "    %-12s %5d  (fcntl-flags stay on the machine)\n", "total", total }'
}
echo "Calls of one return visit on the door directory's files:"
echo "  the whole door directory on the volume:"
count_calls "$work"/trace.2.door "$work/volume/door"
echo "  the door directory on the volume, the drop files on local disk (the calls on the volume):"
count_calls "$work"/trace.6.split "$work/volume/split"
echo "  on local disk:"
count_calls "$work"/trace.3.local "$work/local"
