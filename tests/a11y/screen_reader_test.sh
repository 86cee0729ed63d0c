#!/usr/bin/env bash
# The program as a screen reader reads it: Xvfb with openbox, a D-Bus session with the
# accessibility bus turned on as a screen reader turns it on, the real program, and
# screen_reader.py reading and driving it through AT-SPI.
# Usage: screen_reader_test.sh <Settings executable>
# Environment: SETTINGS_SCREEN, the screen's size (default 1280x1024); QT_SCALE_FACTOR and
# the like reach the program.
set -u
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
. "$here/../support/xvfb.sh"
require_tools Xvfb openbox dbus-run-session xdotool
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "python3-pyatspi missing: skipped (scripts/install-deps.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" "${SETTINGS_SCREEN:-1280x1024}" || exit 1
export DISPLAY=$XVFB_DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
start_openbox "$work"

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
