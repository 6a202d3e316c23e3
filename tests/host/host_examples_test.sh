#!/usr/bin/env bash
# The example host configurations of docs/hosts, run against this build installed into a scratch
# prefix with their paths changed to it: the systemd units are checked by systemd-analyze verify
# (when it is there), the xinetd entry field by field, and each one's door command is run on a real
# socket handed over as its listener hands it (socat accepting once, without forking, stands in for
# systemd's Accept=yes and xinetd's wait = no). A scripted caller then reaches the main menu, sees
# the games and quits, and the time must be back in the drop file.
# Usage: host_examples_test.sh CMAKE BUILD_DIR SOURCE_DIR. Exits 77 (skipped) without socat.
set -euo pipefail
cmake=$1
build=$2
hosts=$3/docs/hosts
command -v socat >/dev/null || { echo "no socat: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/minutary-hosts.XXXXXX")
listener=
client=
cleanup() {
  for pid in $client $listener; do kill "$pid" 2>/dev/null || true; done
  exec 7>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for file in "$work/client.out" "$work/door.err" "$work/door/MINUTARY.ERR"; do
    [ -f "$file" ] && { echo "--- $file"; cat -v "$file"; echo; }
  done
  exit 1
}

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "cmake --install"
prefix=$work/prefix
door=$work/door
# An example with this machine's paths in place of the install prefix and the door directory.
localize() { sed -e "s|/opt/minutary|$prefix|g" -e "s|/bbs/doors/minutary|$door|g" "$1"; }
fresh_door() {
  rm -rf "$door"
  cp -r "$prefix/share/minutary/sample-door" "$door"
}
# The value of `Key=value` in a unit file.
unit_value() { sed -n "s/^$2=//p" "$1"; }

# Waits until the file $1 holds the text $2 (up to 20 seconds); false otherwise.
wait_text() {
  for _ in $(seq 200); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
count_text() { grep -aoF -- "$2" "$1" 2>/dev/null | wc -l; }

# Starts socat on a free loopback port: it accepts one connection and execs the script $1 with the
# connection on its standard input and output. Sets $port once the port listens.
listen_once() {
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "EXEC:$1,nofork" 2>"$work/socat.err" &
    listener=$!
    local hex
    hex=$(printf '0100007F:%04X' "$port")
    for _ in $(seq 100); do
      grep -q " $hex 00000000:0000 0A " /proc/net/tcp && return 0
      kill -0 "$listener" 2>/dev/null || break
      sleep 0.05
    done
    kill "$listener" 2>/dev/null || true
  done
  fail "no free port for socat"
}

# A caller on the listener's port: answers each Press any key until the main menu, checks that the
# games are offered, quits, and waits for the door to close the connection.
call() {
  rm -f "$work/client.in" "$work/client.out"
  mkfifo "$work/client.in"
  exec 7<>"$work/client.in"
  socat - "TCP:127.0.0.1:$port" <"$work/client.in" >"$work/client.out" &
  client=$!
  local answered=0 waited=0
  wait_text "$work/client.out" "to continue..." || fail "no first screen"
  until grep -qF "<COMMANDS:" "$work/client.out"; do
    local prompts
    prompts=$(count_text "$work/client.out" "to continue...")
    # A key for each new prompt, and again now and then in case one came before the door's wait.
    if [ "$prompts" -gt "$answered" ] || [ $((waited % 20)) -eq 19 ]; then
      printf ' ' >&7
      answered=$prompts
    fi
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || fail "no main menu"
    sleep 0.1
  done
  grep -qF "2)  Gamble Time" "$work/client.out" || fail "the games are not offered"
  printf 'Q' >&7
  for _ in $(seq 200); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$client" 2>/dev/null && fail "Q did not end the visit"
  exec 7>&-
  wait "$client" || true
  client=
  wait "$listener" || true
  listener=
  grep -qF "minutary: time-left" "$work/client.out" && fail "the time-left line reached the caller"
  [ ! -e "$door/MINUTARY.ERR" ] || fail "MINUTARY.ERR written"
}

# The minutes in line $2 of the drop file $1, which must be the minutes the door reported on its
# standard error (when that was not the caller's line).
check_handed_back() {
  local minutes
  minutes=$(sed -n "${2}p" "$1" | tr -d '\r')
  [[ "$minutes" =~ ^[0-9]+$ ]] || fail "no minutes in line $2 of $1: '$minutes'"
  if [ -s "$work/door.err" ]; then
    grep -qx "minutary: time-left=$minutes" "$work/door.err" || fail "stderr and $1 disagree"
  fi
}

# 1. systemd: the socket unit and its service template.
mkdir -p "$work/units"
for unit in minutary-telnet.socket minutary-telnet@.service; do
  localize "$hosts/$unit" >"$work/units/$unit"
done
service=$work/units/minutary-telnet@.service
grep -qx "Accept=yes" "$work/units/minutary-telnet.socket" || fail "the socket unit does not accept"
grep -qx "ListenStream=127.0.0.1:2323" "$work/units/minutary-telnet.socket" || fail "not on loopback"
for key in StandardInput StandardOutput; do
  [ "$(unit_value "$service" "$key")" = socket ] || fail "$key is not the socket"
done
if command -v systemd-analyze >/dev/null; then
  (cd "$work/units" && systemd-analyze verify minutary-telnet.socket minutary-telnet@.service) \
    >"$work/verify.out" 2>&1 || { cat "$work/verify.out"; fail "systemd-analyze verify"; }
  [ ! -s "$work/verify.out" ] || { cat "$work/verify.out"; fail "systemd-analyze verify complained"; }
else
  echo "systemd-analyze not found: the units are not verified, their command is still run"
fi
fresh_door
printf '#!/bin/sh\ncd "%s" || exit 1\nexec %s 2>"%s"\n' "$(unit_value "$service" WorkingDirectory)" \
  "$(unit_value "$service" ExecStart)" "$work/door.err" >"$work/systemd-door"
chmod +x "$work/systemd-door"
listen_once "$work/systemd-door"
call
check_handed_back "$door/WCWORK/NODE1/DOOR.SYS" 19

# 2. xinetd: every line of the entry is a setting inside one service block, the settings make a
# loopback stream service started per connection, and its server and arguments run as xinetd runs
# them (argv split at blanks, the connection on standard input, output and error, working directory /).
localize "$hosts/xinetd.minutary" >"$work/xinetd.minutary"
awk '
  /^[ \t]*(#|$)/ { next }
  /^service [a-z0-9_-]+$/ && state == 0 { state = 1; next }
  /^\{$/ && state == 1 { state = 2; next }
  /^\}$/ && state == 2 { state = 3; next }
  state == 2 && /^[ \t]+[a-z_]+[ \t]+[+-]?=[ \t]+[^ \t]/ { next }
  { print "xinetd: bad line " NR ": " $0; bad = 1 }
  END { if (state != 3) { print "xinetd: the service block is not closed"; bad = 1 } exit bad }
' "$work/xinetd.minutary" || fail "the xinetd entry does not parse"
xinetd_value() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*//p" "$work/xinetd.minutary"; }
for setting in "socket_type stream" "protocol tcp" "wait no" "bind 127.0.0.1" "instances 1" "disable no"; do
  read -r key value <<<"$setting"
  [ "$(xinetd_value "$key")" = "$value" ] || fail "xinetd: $key is not $value"
done
server=$(xinetd_value server)
[ -x "$server" ] || fail "xinetd: the server $server is not a program"
if command -v xinetd >/dev/null; then
  echo "xinetd is installed, but the entry is checked here by its fields, not loaded"
fi
fresh_door
printf '#!/bin/sh\ncd / || exit 1\nexec %s %s 2>&1\n' "$server" "$(xinetd_value server_args)" >"$work/xinetd-door"
chmod +x "$work/xinetd-door"
: >"$work/door.err"
listen_once "$work/xinetd-door"
call
check_handed_back "$door/WCWORK/NODE1/DOOR.SYS" 19

# 3. Each door command line for hosts that write a DOOR32.SYS: the socket at handle 5 (standard
# input and output elsewhere), the file where DROPFILE names it. A line that changes directory
# itself is started from another directory, as such a host would.
mapfile -t lines < <(grep -v '^#' "$hosts/door32-command-lines.txt" | grep -v '^$')
[ "${#lines[@]}" -gt 0 ] || fail "no command lines for DOOR32.SYS hosts"
for line in "${lines[@]}"; do
  fresh_door
  mkdir -p "$door/node3" "$work/host"
  printf '2\r\n5\r\n38400\r\nA host\r\n7\r\nMARY PORTER\r\nMARY\r\n20\r\n45\r\n1\r\n3\r\n' >"$door/node3/DOOR32.SYS"
  start=$door
  [[ "$line" == *--chdir=* ]] && start=$work/host
  command=$(sed -e "s|/opt/minutary|$prefix|g" -e "s|/bbs/doors/minutary|$door|g" \
                -e "s|DROPFILE|$door/node3/DOOR32.SYS|g" <<<"$line")
  printf '#!/bin/sh\ncd "%s" || exit 1\nexec 5<&0 </dev/null >/dev/null\nexec %s 2>"%s"\n' \
    "$start" "$command" "$work/door.err" >"$work/door32-door"
  chmod +x "$work/door32-door"
  listen_once "$work/door32-door"
  call
  check_handed_back "$door/node3/DOOR32.SYS" 9
done
echo "host examples passed"
