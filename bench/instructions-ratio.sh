#!/usr/bin/env bash
# Instructions from exec to the first frame on the screen, the Settings program against the
# bare Qt program that shows the same picture (the floor), at scale 1 and 2.
#
#   bench/instructions-ratio.sh [SETTINGS_EXE [PEER_SOURCE_DIR]]
#
# Defaults: build/app/Settings and ../shared/perf/qtbare beside the repository (built once
# into $TMPDIR/settings-perf/qtbare-build, as startup-ratio builds it).
#
# Each program runs under callgrind on an Xvfb display with openbox until its first
# QBackingStore::flush has returned (--dump-after); the instructions counted up to that
# dump are its figure. Callgrind counts the same on a busy machine as on a quiet one, so
# one run of each is enough. Both run as startup-ratio runs them: the Settings program with
# the environment as it is (it makes its own choices), the peer with Qt's own event loop
# (QT_NO_GLIB=1) and no bus started on demand; at scale 2 on a 2560x2048 screen with
# QT_SCALE_FACTOR=2, the peer showing the picture made for that scale.
#
# Environment: SCALES (default "1 2"), KEEP=dir keeps the callgrind files there (for
# callgrind_annotate), BOARD (default app/assets/board.jpg; board@2x.jpg beside it at
# scale 2).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
exe=${1:-$root/build/app/Settings}
peer_src=${2:-$root/../shared/perf/qtbare}
board=${BOARD:-$root/app/assets/board.jpg}
scales=${SCALES:-1 2}
command -v valgrind >/dev/null || { echo "instructions-ratio: valgrind not found" >&2; exit 2; }
[ -x "$exe" ] || { echo "instructions-ratio: no program at $exe" >&2; exit 2; }

work=${TMPDIR:-/tmp}/settings-perf
mkdir -p "$work"
peer=$work/qtbare-build/qtbare
if [ ! -x "$peer" ]; then
  [ -d "$peer_src" ] || { echo "instructions-ratio: no peer sources at $peer_src" >&2; exit 2; }
  cmake -S "$peer_src" -B "$work/qtbare-build" >/dev/null && cmake --build "$work/qtbare-build" >/dev/null ||
    { echo "instructions-ratio: the peer did not build" >&2; exit 2; }
fi
out=$(mktemp -d "$work/callgrind.XXXX")

XVFB_PID="" WM_PID="" RUN_PID=""
start_display() {
  local fifo n
  fifo=$(mktemp -u "$work/displayfd.XXXX"); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 & XVFB_PID=$!
  read -r -t 10 n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
  openbox >/dev/null 2>&1 & WM_PID=$!
  sleep 0.8
}
stop_display() {
  [ -n "$RUN_PID" ] && kill "$RUN_PID" 2>/dev/null && wait "$RUN_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  WM_PID="" XVFB_PID="" RUN_PID=""
}
cleanup() { stop_display; if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$out"/* "$KEEP"/ 2>/dev/null; fi; rm -rf "$out"; }
trap cleanup EXIT

# Runs a program (after any NAME=VALUE words, set in its environment) under callgrind until its first flush has been dumped; prints the
# instructions of that dump.
count() {
  local name=$1; shift
  local file=$out/$name
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do vars+=("$1"); shift; done
  env "${vars[@]}" valgrind --tool=callgrind --callgrind-out-file="$file" --dump-after='QBackingStore::flush*' "$@" \
    >/dev/null 2>"$file.log" & RUN_PID=$!
  local i
  for i in $(seq 1200); do   # two minutes
    [ -s "$file.1" ] && grep -q '^totals:' "$file.1" && break
    kill -0 "$RUN_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill "$RUN_PID" 2>/dev/null; wait "$RUN_PID" 2>/dev/null; RUN_PID=""
  if [ ! -s "$file.1" ]; then echo "instructions-ratio: $name never flushed (see $file.log)" >&2; echo 0; return; fi
  awk '/^totals:/ {print $2; exit}' "$file.1"
}

status=0
for scale in $scales; do
  size=1280x1024 jpg=$board env=()
  if [ "$scale" != 1 ]; then
    size=2560x2048
    env=(QT_SCALE_FACTOR="$scale")
    [ -f "${board%.jpg}@${scale}x.jpg" ] && jpg=${board%.jpg}@${scale}x.jpg
  fi
  peerenv=(QT_NO_GLIB=1)
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || peerenv+=(DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus)
  start_display "$size"
  a=$(count "settings-$scale" "${env[@]}" "$exe")
  b=$(count "peer-$scale" "${env[@]}" "${peerenv[@]}" "$peer" "$jpg")
  stop_display
  if [ "$a" -gt 0 ] && [ "$b" -gt 0 ]; then
    awk -v s="$scale" -v z="$size" -v a="$a" -v b="$b" \
      'BEGIN{printf "scale %s (%s): settings %.1f M, bare Qt %.1f M instructions to the first flush, ratio %.3f\n", s, z, a/1e6, b/1e6, a/b}'
  else
    status=1
  fi
done
exit $status
