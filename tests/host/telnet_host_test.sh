#!/usr/bin/env bash
# The door behind socat on a loopback port, driven by Debian's telnet client inside tmux, as a caller
# on a Linux host would reach it: on a pty (--line=telnet) and on the plain socket of a DOOR32.SYS.
# Usage: telnet_host_test.sh BIN_DIR SAMPLE_DOOR_DIR. Exits 77 (skipped) without socat, telnet, tmux.
set -euo pipefail
bin=$1
sample=$2
for tool in socat telnet tmux; do command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }; done

work=$(mktemp -d "${TMPDIR:-/tmp}/minutary-telnet.XXXXXX")
sock=$work/tmux.sock
socat_pid=
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null || true
  if [ -n "$socat_pid" ]; then kill "$socat_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  tmux -S "$sock" capture-pane -p -t caller 2>/dev/null || true
  cat "$work/door.err" "$work/door/MINUTARY.ERR" 2>/dev/null || true
  exit 1
}

screen() { tmux -S "$sock" capture-pane -p -t caller; }
# Waits until the caller's screen shows $1 (up to 15 seconds).
wait_for() {
  for _ in $(seq 150); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  return 1
}
keys() { tmux -S "$sock" send-keys -t caller "$@"; }

# Starts socat on a free loopback port with the door behind it: $1 socat's address options.
start_door() {
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    (cd "$work/door" && exec env WCNODEID=1 socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "$1" 2>"$work/door.err") &
    socat_pid=$!
    sleep 0.2
    if kill -0 "$socat_pid" 2>/dev/null; then return 0; fi
  done
  fail "no free port for socat"
}
# The caller's terminal: tmux at 80x25 in a UTF-8 locale, as today's clients are.
call() { LC_ALL=C.UTF-8 tmux -u -S "$sock" new-session -d -s caller -x 80 -y 25 "telnet 127.0.0.1 $port; sleep 30"; }
hang_up_door() { wait "$socat_pid" 2>/dev/null || true; socat_pid=; }
# Waits until file $1 has a line matching $2 (up to 15 seconds): the door may end after socat.
wait_file() {
  for _ in $(seq 150); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
# The door serving this connection: socat itself once it has exec'd the door (nofork), else its child.
door_pid() {
  [ "$(cat "/proc/$socat_pid/comm" 2>/dev/null)" = minutary ] && { echo "$socat_pid"; return 0; }
  pgrep -P "$socat_pid" -x minutary
}
# Waits until the door sleeps in a wait for input (up to 15 seconds): what had arrived is read.
door_waits() {
  local pid
  for _ in $(seq 1500); do
    pid=$(door_pid) && [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" = S ] && return 0
    sleep 0.01
  done
  return 1
}
# Types $1 once the door waits for it, then waits until the caller's screen has changed.
press() {
  local before
  door_waits || fail "the door never waited for a key"
  before=$(screen)
  keys "$1"
  for _ in $(seq 1500); do [ "$(screen)" != "$before" ] && return 0; sleep 0.01; done
  fail "the door did not answer $1"
}
# From the title's "Press any key" to the main menu: keys act without Enter, Enter works.
reach_main_menu() {
  wait_for "[Any Key]" || fail "no title"
  # The client's option replies come before the title: once the door waits at it, they are read,
  # and none may have counted as a key.
  door_waits || fail "the door never waited at the title"
  screen | grep -qF "<COMMANDS:" && fail "option bytes answered the title's Press any key"
  press x
  # The welcome screens that follow each wait for a key: Enter answers them.
  for _ in $(seq 20); do
    door_waits || fail "the door never waited at a welcome screen"
    screen | grep -qF "<COMMANDS:" && return 0
    press Enter
  done
  fail "no main menu"
}

fresh_door() {
  rm -rf "$work/door"
  cp -r "$sample/." "$work/door"
}

# 1. A pty behind socat carrying telnet (the Wildcat pair in the node directory); the caller quits.
fresh_door
start_door "EXEC:$bin/minutary --line=telnet --console=none REMOTE,pty,raw,echo=0,setsid,ctty"
call
# The door asks the terminal before its first screen: tmux counts a UTF-8 box character as one
# column, so the title's frame is UTF-8 from the first byte (code page 437 would show as U+FFFD).
wait_for "[Any Key]" || fail "no title"
screen | grep -qF "═" || fail "the title's frame is not UTF-8 on the caller's screen"
screen | grep -qF "�" && fail "bytes that are not UTF-8 reached the caller's screen"
reach_main_menu
keys Q
wait_for "Connection closed" || fail "Q did not leave the door"
hang_up_door
wait_file "$work/door.err" "^minutary: time-left=[0-9]*$" || fail "no time-left line"
minutes=$(sed -n 's/^minutary: time-left=//p' "$work/door.err")
[ "$(sed -n 8p "$work/door/WCWORK/NODE1/USERINFO.DAT" | tr -d '\r')" = "$minutes" ] || fail "USERINFO.DAT not handed back"
tmux -S "$sock" kill-server

# 2. The plain TCP socket handed to the door (socat execs it in its own place, so nothing is left
# between caller and door), and the caller's client hangs up at the main menu: the record is saved.
# (Behind a forking socat the door would get SIGTERM from socat as the connection ends.)
fresh_door
# socat's addresses take no colon in a program's arguments: a host's one-line wrapper.
printf '#!/bin/sh\nexec "%s/minutary" --line=socket:0 --console=none REMOTE\n' "$bin" >"$work/socket-door"
chmod +x "$work/socket-door"
start_door "EXEC:$work/socket-door,nofork"
call
reach_main_menu
tmux -S "$sock" kill-server  # the telnet client dies, its connection with it
hang_up_door
wait_file "$work/door/MINUTARY.LOG" "exited Minutary" || fail "the hang-up did not reach the exit"
[ -s "$work/door/TIME.DAT" ] || fail "no caller record"
wait_file "$work/door.err" "^minutary: time-left=" || fail "no hand-back after the hang-up"

# 3. The socket named by a DOOR32.SYS (comm type 2, handle 0), UTF-8 screens; the caller quits.
fresh_door
mkdir -p "$work/door/node3"
printf '2\r\n0\r\n38400\r\nsocat\r\n1\r\nMARY PORTER\r\nMARY\r\n20\r\n45\r\n1\r\n3\r\n' >"$work/door/node3/DOOR32.SYS"
start_door "EXEC:$bin/minutary --console=none --charset=utf8 --dropfile=$work/door/node3,nofork"
call
reach_main_menu
screen | grep -qF "═" || fail "the box characters are not UTF-8 on the caller's screen"
keys Q
wait_for "Connection closed" || fail "Q did not leave the door"
hang_up_door
wait_file "$work/door.err" "^minutary: time-left=" || fail "no time-left line"
minutes=$(sed -n 's/^minutary: time-left=//p' "$work/door.err")
[ "$(sed -n 9p "$work/door/node3/DOOR32.SYS" | tr -d '\r')" = "$minutes" ] || fail "DOOR32.SYS line 9 not handed back"
[ "$(sed -n 6p "$work/door/node3/DOOR32.SYS")" = $'MARY PORTER\r' ] || fail "DOOR32.SYS's other lines changed"

# 4. The exact bytes a raw client gets: the telnet greeting first, the box characters in UTF-8.
fresh_door
mkdir -p "$work/door/node3"
printf '2\r\n0\r\n38400\r\nsocat\r\n1\r\nMARY PORTER\r\nMARY\r\n20\r\n45\r\n1\r\n3\r\n' >"$work/door/node3/DOOR32.SYS"
start_door "EXEC:$bin/minutary --console=none --charset=utf8 --dropfile=$work/door/node3,nofork"
# IAC NOP is no key; IAC IAC is the key 0xFF, which answers a Press any key; then the client leaves.
(sleep 1; printf '\377\361'; sleep 0.3; printf '\377\377'; sleep 1) | socat - "TCP:127.0.0.1:$port" >"$work/raw.out"
hang_up_door
head -c 3 "$work/raw.out" | od -An -tx1 | grep -q "ff fb 01" || fail "no telnet greeting"
grep -qF "═" "$work/raw.out" || fail "no UTF-8 box characters"
LC_ALL=C grep -q $'\xcd' "$work/raw.out" && fail "a code page 437 byte reached a UTF-8 caller"
wait_file "$work/door/MINUTARY.LOG" "exited Minutary" || fail "the raw client's hang-up did not reach the exit"
echo "telnet host tests passed"
