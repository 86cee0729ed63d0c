#!/usr/bin/env bash
# settings-x11-soak stopped while it runs: by SIGTERM, by SIGINT and by a broken pipe on its
# output (the reader goes away, as `| head` does). Each time it ends the X server, the
# window manager and the program it started, then dies of that signal. --help prints the
# usage and starts nothing.
# Usage: soak_signals.sh <settings-x11-soak>
set -u
soak=$1
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "Xvfb or openbox missing: skipped"
  exit 77
fi
work=$(mktemp -d)
fail=0
soak_pid=
cleanup() {
  [ -n "$soak_pid" ] && kill -KILL "$soak_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

out=$("$soak" --help)
status=$?
if [ $status -ne 0 ] || ! grep -q '^Usage: settings-x11-soak ' <<<"$out"; then
  echo "FAIL --help: status $status:"
  echo "$out"
  fail=1
else
  echo "ok   --help"
fi

# stop <how> <status>: a long soak writes into a pipe this script reads; once it has
# reported its start (its processes run), it is stopped by signal <how> (TERM, INT) or by
# the reader going away (PIPE), and must end with <status> and leave none of its processes.
stop() {
  local how=$1 expected=$2 line= status children pid left=
  mkfifo "$work/out.$how"
  "$soak" --hover 1000000 --popup 0 --every 1 >"$work/out.$how" 2>"$work/err.$how" &
  soak_pid=$!
  exec 3<"$work/out.$how"
  read -r -t 90 line <&3
  if [ "${line%%:*}" != start ]; then
    echo "FAIL $how: the soak did not start: '$line'"
    cat "$work/err.$how"
    exec 3<&-
    fail=1
    return
  fi
  children=$(ps -o pid= --ppid "$soak_pid")
  if [ "$(wc -w <<<"$children")" -lt 3 ]; then
    echo "FAIL $how: expected Xvfb, openbox and the program under the soak, found:"
    ps -o pid=,args= --ppid "$soak_pid"
    fail=1
  fi
  if [ "$how" = PIPE ]; then exec 3<&-; else kill -"$how" "$soak_pid"; fi
  for _ in $(seq 150); do
    kill -0 "$soak_pid" 2>/dev/null || break
    sleep 0.1
  done
  exec 3<&-
  if kill -0 "$soak_pid" 2>/dev/null; then
    echo "FAIL $how: the soak still runs 15 s later"
    fail=1
    return
  fi
  wait "$soak_pid"
  status=$?
  soak_pid=
  for pid in $children; do
    [ -e "/proc/$pid" ] && left="$left $pid($(tr '\0' ' ' <"/proc/$pid/cmdline"))"
  done
  if [ "$status" -ne "$expected" ] || [ -n "$left" ]; then
    echo "FAIL $how: status $status (expected $expected), still running:${left:- none}"
    fail=1
  else
    echo "ok   $how: status $status, Xvfb, openbox and the program ended"
  fi
}

stop TERM 143
stop INT 130
stop PIPE 141
exit $fail
