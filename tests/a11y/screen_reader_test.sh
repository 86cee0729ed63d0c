#!/usr/bin/env bash
# The program as a screen reader reads it: Xvfb with openbox, a D-Bus session with the
# accessibility bus turned on as a screen reader turns it on, the real program, and
# screen_reader.py reading and driving it through AT-SPI.
# Usage: screen_reader_test.sh <Settings executable>
set -u
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
for tool in Xvfb openbox dbus-run-session xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool missing: skipped (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "python3-pyatspi missing: skipped (scripts/install-deps.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  number=$(cat "$work/display")
  [ -n "$number" ] && break
  sleep 0.1
done
if [ -z "$number" ]; then
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
HOME="$work" openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

# Inside one session bus: switch the accessibility bus on (as a screen reader does), start
# the program, read it.
export SETTINGS_EXE="$exe" SETTINGS_WORK="$work"
HOME="$work" XDG_RUNTIME_DIR="$work" dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || exit 1
  "$SETTINGS_EXE" >"$SETTINGS_WORK/program.log" 2>&1 &
  app=$!
  '"$python"' "'"$here"'/screen_reader.py" "$app"
  status=$?
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  exit $status
'
status=$?
if [ $status -ne 0 ]; then
  echo "--- program output"
  cat "$work/program.log"
fi
exit $status
