#!/usr/bin/env bash
# The program against a failing or bare environment:
#   * no display named, an X display that cannot be opened, a Qt platform that cannot start:
#     one line on stderr naming the program, status 2, no crash;
#   * under Xvfb with a fresh home, no D-Bus session bus and no runtime directory: the
#     program runs without starting a bus helper (a dbus-launch first on PATH records any
#     call), without writing under the home directory and without making a runtime
#     directory (Qt's stand-in for XDG_RUNTIME_DIR is runtime-<user> under TMPDIR; the run
#     gets a TMPDIR of its own, which must stay empty).
# Usage: program_environment.sh <Settings executable>
set -u
exe=$1
fail=0
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# expect_refusal <what> <expected start of the line> <env arguments...>
expect_refusal() {
  local what=$1 expected=$2
  shift 2
  env "$@" timeout 20 "$exe" >"$work/out" 2>"$work/err"
  local status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -q "^Settings: $expected" "$work/err"; then
    echo "FAIL $what: status $status, $lines line(s) on stderr:"
    cat "$work/err"
    fail=1
  else
    echo "ok   $what: $(cat "$work/err")"
  fi
}

base=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY HOME="$work")
expect_refusal "no display" "no display found" "${base[@]}"
expect_refusal "X display not running" 'cannot open the X display ":32767"' "${base[@]}" DISPLAY=:32767
expect_refusal "malformed X display name" 'cannot open the X display "nowhere"' "${base[@]}" DISPLAY=nowhere
expect_refusal "X platform chosen without a display" "no X display named" "${base[@]}" QT_QPA_PLATFORM=xcb
expect_refusal "Wayland display not running" "cannot start: " "${base[@]}" WAYLAND_DISPLAY=settings-test-none
expect_refusal "unknown Qt platform" "cannot start: " "${base[@]}" QT_QPA_PLATFORM=settings-test-none

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "Xvfb or xdotool missing: the run under Xvfb is skipped"
  exit $fail
fi

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  number=$(cat "$work/display")
  [ -n "$number" ] && break
  sleep 0.1
done
[ -n "$number" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=":$number"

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
exit $fail
