# A GlusterFS server and its client mounts inside a network namespace of their own, standing for a
# file server and the machines of a board's nodes. Sourced by the multi-machine test and the
# shared-volume benchmark, from inside a private mount namespace (unshare -m), so that the bind mounts
# that keep glusterd's state out of /var/lib and every FUSE mount vanish with the run.
#
#   gluster_check_tools || exit 77     # prints why not
#   gluster_start "$work"              # glusterd on 127.0.0.2 in its namespace, state under $work
#   gluster_volume tuned "$work/bricks/tuned" "${GLUSTER_TUNED_OPTIONS[@]}"
#   gluster_mount tuned "$work/m1" "$GLUSTER_TUNED_MOUNT"
#   gluster_stop                       # every daemon and mount, the namespace, in any state
#
# Traffic stays on 127.0.0.2 inside the namespace: glusterd refuses 127.0.0.1 as a brick's host, and
# the namespace's own loopback reaches nothing else.

# The volume options that turn off every client-side cache of file data and attributes.
GLUSTER_TUNED_OPTIONS=(performance.write-behind off performance.quick-read off performance.open-behind off
                       performance.stat-prefetch off performance.io-cache off performance.read-ahead off
                       performance.readdir-ahead off performance.nl-cache off)
# The mount options that keep the kernel from serving cached bytes and sizes.
GLUSTER_TUNED_MOUNT=direct-io-mode=enable,attribute-timeout=0
GLUSTER_HOST=127.0.0.2

gluster_netns=
gluster_work=
gluster_mounts=()

gluster_check_tools() {
  [ "$(id -u)" -eq 0 ] || { echo "skipped: GlusterFS needs root"; return 1; }
  for tool in glusterd gluster mount.glusterfs ip unshare nsenter; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool (Debian's glusterfs-server, glusterfs-client)"; return 1; }
  done
  { exec 9<>/dev/fuse; } 2>/dev/null || { echo "skipped: /dev/fuse cannot be opened"; return 1; }
  exec 9>&-
  return 0
}

# Runs a command inside the server's network namespace (and the caller's mount namespace).
gluster_in_net() { nsenter --net="/run/netns/$gluster_netns" "$@"; }

gluster_cli() {
  timeout 60 nsenter --net="/run/netns/$gluster_netns" \
    gluster --mode=script --glusterd-sock="$gluster_work/glusterd.socket" "$@"
}

# Starts glusterd with its state, sockets and logs under $1; waits (up to a minute) until it answers.
gluster_start() {
  gluster_work=$1
  gluster_netns=minutary-gluster-$$
  mkdir -p "$gluster_work"/{lib,run,log,bricks}
  ip netns add "$gluster_netns" || { gluster_netns=; echo "skipped: no network namespace"; return 77; }
  ip -n "$gluster_netns" link set lo up
  ip -n "$gluster_netns" addr add "$GLUSTER_HOST/8" dev lo
  # The brick and client daemons find their state and sockets at the fixed paths.
  mount --bind "$gluster_work/lib" /var/lib/glusterd
  mount --bind "$gluster_work/run" /run/gluster
  mkdir -p /var/log/glusterfs
  mount --bind "$gluster_work/log" /var/log/glusterfs
  cat >"$gluster_work/glusterd.vol" <<EOF
volume management
    type mgmt/glusterd
    option working-directory /var/lib/glusterd
    option glusterd-sockfile $gluster_work/glusterd.socket
    option transport-type socket
    option transport.socket.bind-address $GLUSTER_HOST
    option transport.socket.listen-port 24007
    option ping-timeout 0
    option event-threads 1
    option max-port 60999
end-volume
EOF
  gluster_in_net glusterd -f "$gluster_work/glusterd.vol" -p "$gluster_work/glusterd.pid" \
    -l "$gluster_work/log/glusterd.log" || return 1
  local deadline=$((SECONDS + 60))
  until gluster_cli pool list >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { echo "glusterd did not answer in a minute"; return 1; }
    sleep 0.2
  done
}

# Makes and starts volume $1 on one brick at $2, with the option pairs that follow.
gluster_volume() {
  local name=$1 brick=$2
  shift 2
  mkdir -p "$brick"
  gluster_cli volume create "$name" "$GLUSTER_HOST:$brick" force >/dev/null || return 1
  while [ $# -ge 2 ]; do
    gluster_cli volume set "$name" "$1" "$2" >/dev/null || return 1
    shift 2
  done
  gluster_cli volume start "$name" >/dev/null
}

# Mounts volume $1 at $2 with mount options $3 (may be empty); the client daemon lives in the
# namespace, the mount in the caller's mount namespace.
gluster_mount() {
  mkdir -p "$2"
  gluster_in_net mount -t glusterfs ${3:+-o "$3"} "$GLUSTER_HOST:/$1" "$2" || return 1
  gluster_mounts+=("$2")
}

# Ends every process in the namespace (glusterd, the bricks, the FUSE clients) and waits for them,
# then removes the mounts, the namespace and the bind mounts. Safe to call at any stage, and twice.
gluster_stop() {
  local mount pid
  for mount in "${gluster_mounts[@]}"; do umount -l "$mount" 2>/dev/null || true; done
  gluster_mounts=()
  if [ -n "$gluster_netns" ]; then
    local pids
    pids=$(ip netns pids "$gluster_netns" 2>/dev/null || true)
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    local deadline=$((SECONDS + 20))
    for pid in $pids; do
      while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
      ! kill -0 "$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
    done
    ip netns del "$gluster_netns" 2>/dev/null || true
    gluster_netns=
  fi
  if [ -n "$gluster_work" ]; then
    for mount in /var/log/glusterfs /run/gluster /var/lib/glusterd; do
      mountpoint -q "$mount" && umount -l "$mount" 2>/dev/null || true
    done
    gluster_work=
  fi
}
