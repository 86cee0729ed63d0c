#!/usr/bin/env bash
# The program against a failing or bare environment, and its command line:
#   * no display named, an X display that cannot be opened (named by DISPLAY or by Qt's own
#     -display option), one that takes the connection and never answers: one line on stderr
#     beginning with the command's name, status 2, no crash, no hang;
#   * a Qt platform that cannot start (by QT_QPA_PLATFORM or Qt's -platform option): status
#     2, Qt's reason without its advice to reinstall, then Qt's own lines (the plugin it
#     could not find, the platforms there are);
#   * --help and --version: a usage line or the version on stdout, status 0, no display
#     needed;
#   * under Xvfb with a fresh home, no D-Bus session bus and no runtime directory: the
#     program runs without starting a bus helper (a dbus-launch first on PATH records any
#     call), without writing under the home directory and without making a runtime
#     directory (Qt's stand-in for XDG_RUNTIME_DIR is runtime-<user> under TMPDIR; the run
#     gets a TMPDIR of its own, which must stay empty);
#   * under Xvfb, a QT_SCALE_FACTOR that is not a number from 0.25 to 8 (not positive,
#     absurdly large or small, not a number) is ignored with one line on stderr and the
#     window shows, and so is each such entry of QT_SCREEN_SCALE_FACTORS (a plain factor,
#     or screen=factor for Xvfb's screen, which is named "screen"); arguments the program
#     does not know are ignored, and Qt's -display option names the display;
#   * on a screen of 1 x 1 pixels (where openbox gives up) the window shows too;
#   * in every run under Xvfb the program then idles without turning its loop (more than
#     0.5 s of CPU time in two seconds of nothing to do would be a loop running on its own:
#     the loops seen turned at more than half a core; the margin is for a loaded machine).
# Usage: program_environment.sh <Settings executable> <version>
set -u
exe=$1
version=$2
# The command's name, which the program's messages begin with.
name=corvel2-settings
fail=0
work=$(mktemp -d)
app_pid=
silent_pid=
. "$(dirname "$0")/../support/xvfb.sh"
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$silent_pid" ] && kill "$silent_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# expect_refusal <what> <expected start of the line> <env arguments...> [-- <program arguments...>]
expect_refusal() {
  local what=$1 expected=$2
  shift 2
  run_split "$@"
  env "${env_args[@]}" timeout 20 "$exe" "${prog_args[@]}" >"$work/out" 2>"$work/err"
  local status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -q "^$name: $expected" "$work/err"; then
    echo "FAIL $what: status $status, $lines line(s) on stderr:"
    cat "$work/err"
    fail=1
  else
    echo "ok   $what: $(cat "$work/err")"
  fi
}

# run_split <env arguments...> [-- <program arguments...>]: sets env_args and prog_args.
run_split() {
  env_args=()
  prog_args=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    env_args+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  prog_args=("$@")
}

# expect_cannot_start <what> <line Qt gave, as a fixed string> <env arguments...> [-- <program arguments...>]:
# status 2, the program's first line "corvel2-settings: cannot start: <Qt's reason>" (a
# platform plugin may have printed lines of its own before it), then Qt's own lines,
# among them the one given and the platforms there are; no advice to reinstall.
expect_cannot_start() {
  local what=$1 qt_line=$2
  shift 2
  run_split "$@"
  env "${env_args[@]}" timeout 20 "$exe" "${prog_args[@]}" >"$work/out" 2>"$work/err"
  local status=$?
  if [ "$status" -ne 2 ] || ! grep -m 1 "^$name:" "$work/err" | grep -q "^$name: cannot start: .*platform plugin" ||
    ! grep -qF "$qt_line" "$work/err" || ! grep -q '^  Available platform plugins are: .*offscreen' "$work/err" ||
    grep -qi 'reinstall' "$work/err"; then
    echo "FAIL $what: status $status, stderr:"
    cat "$work/err"
    fail=1
  else
    echo "ok   $what:"
    sed 's/^/       /' "$work/err"
  fi
}

# expect_info <option> <expected first line (a regular expression)>: answered on stdout with
# status 0 and nothing on stderr, with no display and no Qt platform to be had.
expect_info() {
  local option=$1 expected=$2
  env "${base[@]}" QT_QPA_PLATFORM=settings-test-none timeout 20 "$exe" "$option" >"$work/out" 2>"$work/err"
  local status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/err" ] || ! head -n 1 "$work/out" | grep -qE "$expected"; then
    echo "FAIL $option: status $status, stdout:"
    cat "$work/out"
    echo "stderr:"
    cat "$work/err"
    fail=1
  else
    echo "ok   $option: $(head -n 1 "$work/out")"
  fi
}

base=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY HOME="$work")
expect_refusal "no display" "no display found" "${base[@]}"
expect_refusal "X display not running" 'cannot open the X display ":32767"' "${base[@]}" DISPLAY=:32767
expect_refusal "malformed X display name" 'cannot open the X display "nowhere"' "${base[@]}" DISPLAY=nowhere
expect_refusal "X platform chosen without a display" "no X display named" "${base[@]}" QT_QPA_PLATFORM=xcb
expect_refusal "X display named by -display not running" 'cannot open the X display ":32766"' "${base[@]}" -- -display :32766
expect_refusal "-display before DISPLAY" 'cannot open the X display ":32766"' "${base[@]}" DISPLAY=:32767 -- -display :32766
# A display that takes the connection and never answers: a socket bound to the name X
# clients try first for a display number no server has (the abstract socket
# "/tmp/.X11-unix/X<number>"), which accepts and never reads.
if command -v python3 >/dev/null; then
  python3 -c '
import os, socket, sys
for number in range(32000, 31000, -1):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.bind("\0/tmp/.X11-unix/X%d" % number)
    except OSError:
        continue
    server.listen(16)
    print(os.getpid(), number, flush=True)
    break
held = []
while True:
    held.append(server.accept()[0])
' >"$work/silent" &
  for _ in $(seq 100); do
    [ -s "$work/silent" ] && break
    sleep 0.1
  done
  read -r silent_pid silent_number <"$work/silent"
  expect_refusal "X display that never answers" "cannot open the X display \":$silent_number\"" "${base[@]}" \
    DISPLAY=":$silent_number"
  kill "$silent_pid" 2>/dev/null
  silent_pid=
else
  echo "python3 missing: the display that never answers is skipped"
fi
# Given a runtime directory: without one, the Wayland client library says so on stderr
# before the program's first line.
expect_cannot_start "Wayland display not running" 'qt.qpa.plugin: ' "${base[@]}" XDG_RUNTIME_DIR="$work" \
  WAYLAND_DISPLAY=settings-test-none
expect_cannot_start "unknown Qt platform" 'qt.qpa.plugin: Could not find the Qt platform plugin "settings-test-none"' \
  "${base[@]}" QT_QPA_PLATFORM=settings-test-none
expect_cannot_start "unknown Qt platform named by -platform" 'Could not find the Qt platform plugin "settings-test-other"' \
  "${base[@]}" QT_QPA_PLATFORM=offscreen -- -platform settings-test-other
expect_info --help "^Usage: corvel2-settings "
expect_info --version "^corvel2-settings ${version//./\\.}\$"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "Xvfb or xdotool missing: the run under Xvfb is skipped"
  exit $fail
fi

# A display of our own.
start_xvfb "$work" || exit 1
display=$XVFB_DISPLAY

mkdir -p "$work/home" "$work/tmp" "$work/bin"
cat >"$work/bin/dbus-launch" <<SCRIPT
#!/bin/sh
touch "$work/dbus-launch-called"
exit 1
SCRIPT
chmod +x "$work/bin/dbus-launch"
touch "$work/started"
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY \
  HOME="$work/home" TMPDIR="$work/tmp" PATH="$work/bin:$PATH" DISPLAY="$display" \
  "$exe" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
if ! DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name '^Setup$' >/dev/null; then
  echo "FAIL: the main window did not show under Xvfb"
  cat "$work/app.err"
  exit 1
fi
# The bus helper would be started from Qt's D-Bus thread, just after the first show.
sleep 2
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: the program ended under Xvfb"
  cat "$work/app.err"
  exit 1
fi
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
if [ -e "$work/dbus-launch-called" ]; then
  echo "FAIL: the program started dbus-launch"
  fail=1
else
  echo "ok   no D-Bus session helper started"
fi
written=$(find "$work/home" -newer "$work/started")
if [ -n "$written" ]; then
  echo "FAIL: written under the home directory:"
  echo "$written"
  fail=1
else
  echo "ok   nothing written under the home directory"
fi
written=$(find "$work/tmp" -mindepth 1)
if [ -n "$written" ]; then
  echo "FAIL: written under TMPDIR (runtime-$(id -un) is Qt's stand-in for a runtime directory):"
  echo "$written"
  fail=1
else
  echo "ok   nothing written under TMPDIR (no runtime directory made)"
fi

# The CPU time a process has used so far, in clock ticks (user and system).
cpu_ticks() {
  local fields
  read -r -a fields <"/proc/$1/stat" || { echo 0; return; }
  # The command's name (field 2) has no spaces here; utime and stime are fields 14 and 15.
  echo $((fields[13] + fields[14]))
}

# expect_runs <what> <the program's line on stderr, "" for none> <variables...> [-- <program arguments...>]:
# the main window shows and the program still runs then; the program says on stderr exactly
# the line given (Qt's own warnings aside).
expect_runs() {
  local what=$1 expected=$2
  shift 2
  run_split "$@"
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u DISPLAY \
    HOME="$work/home" "${env_args[@]}" "$exe" "${prog_args[@]}" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  local shown=yes running=yes idle=yes said used
  wait_for_display
  DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name '^Setup$' >/dev/null || shown=no
  if [ $shown = yes ]; then
    # Once the help window has opened, two seconds of nothing to do.
    sleep 2
    used=$(cpu_ticks "$app_pid")
    sleep 2
    used=$(($(cpu_ticks "$app_pid") - used))
    [ "$used" -le $(($(getconf CLK_TCK) * 50 / 100)) ] || idle="no ($used ticks of CPU time in 2 s)"
  fi
  kill -0 "$app_pid" 2>/dev/null || running=no
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  said=$(grep "^$name: " "$work/app.err")
  if [ $shown = no ] || [ $running = no ] || [ "$idle" != yes ] || [ "$said" != "$expected" ]; then
    echo "FAIL $what: window shown: $shown, still running: $running, idle: $idle, stderr:"
    cat "$work/app.err"
    fail=1
  else
    echo "ok   $what${said:+: $said}"
  fi
}

for factor in 0 -1 two 1e9 1e-300 100 0.2; do
  expect_runs "QT_SCALE_FACTOR=$factor" "$name: ignoring QT_SCALE_FACTOR=\"$factor\": not a number from 0.25 to 8" \
    DISPLAY="$display" QT_SCALE_FACTOR=$factor
done
for factors in 1e9 1e-9 screen=1e9 screen=1e-9; do
  expect_runs "QT_SCREEN_SCALE_FACTORS=$factors" \
    "$name: ignoring QT_SCREEN_SCALE_FACTORS entry \"$factors\": not a number from 0.25 to 8" \
    DISPLAY="$display" QT_SCREEN_SCALE_FACTORS=$factors
done
expect_runs "QT_SCREEN_SCALE_FACTORS=1.25;screen=2" "" DISPLAY="$display" "QT_SCREEN_SCALE_FACTORS=1.25;screen=2"
expect_runs "QT_SCALE_FACTOR=1.25, unknown arguments" "" DISPLAY="$display" QT_SCALE_FACTOR=1.25 -- --frobnicate extra
expect_runs "-display without DISPLAY" "" -- -display "$display"

stop_xvfb
mkdir -p "$work/tiny"
start_xvfb "$work/tiny" 1x1 || exit 1
display=$XVFB_DISPLAY
command -v openbox >/dev/null && start_openbox "$work/tiny"
expect_runs "a screen of 1 x 1 pixels" "" DISPLAY="$display"
exit $fail
