#!/usr/bin/env bash
# What the Orca screen reader says while a user works the program with the keyboard only:
# Xvfb with openbox, a D-Bus session of the test's own with the accessibility bus on, Orca
# with its speech logged (orca_logged.py), the real program, and orca_speech.py pressing
# keys with xdotool and reading what Orca said.
# Usage: orca_test.sh <Settings executable> [<the example host's run script> <plain list program>]
# With the last two, the host's calibration is heard too, and its events on the bus are
# counted against the plain Qt program's (bus_rate.py).
set -u
exe=$(readlink -f "$1")
host=${2:+$(readlink -f "$2")}
plain=${3:+$(readlink -f "$3")}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
. "$here/../support/xvfb.sh"
require_tools Xvfb openbox dbus-run-session xdotool orca
if ! "$python" -c 'import importlib.util, pyatspi; assert importlib.util.find_spec("orca")' 2>/dev/null; then
  echo "python3-pyatspi or Orca's modules missing: skipped (scripts/install-deps.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  [ -n "${SETTINGS_KEEP_WORK:-}" ] && echo "work: $work" || rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1280x1024 || exit 1
export DISPLAY=$XVFB_DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
start_openbox "$work"

export SETTINGS_EXE="$exe" SETTINGS_WORK="$work" SETTINGS_TESTS="$here" PYTHON="$python" \
  SETTINGS_HOST="$host" SETTINGS_PLAIN="$plain"
HOME="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || exit 1
  "$PYTHON" "$SETTINGS_TESTS/orca_logged.py" "$SETTINGS_WORK/orca.log" "$SETTINGS_WORK/orca-settings" \
    >"$SETTINGS_WORK/orca.out" 2>&1 &
  orca=$!
  "$PYTHON" "$SETTINGS_TESTS/orca_speech.py" "$SETTINGS_EXE" "$SETTINGS_WORK/orca.log" "$SETTINGS_WORK/program.log" \
    "$SETTINGS_HOST"
  status=$?
  if [ -n "$SETTINGS_HOST" ] && [ -n "$SETTINGS_PLAIN" ]; then
    "$PYTHON" "$SETTINGS_TESTS/bus_rate.py" 20 "$SETTINGS_HOST" "$SETTINGS_PLAIN" || status=1
  fi
  kill "$orca" 2>/dev/null
  wait "$orca" 2>/dev/null
  exit $status
'
status=$?
if [ $status -ne 0 ]; then
  echo "--- what Orca said"
  grep -o "SPEECH OUTPUT: .*" "$work/orca.log" | grep -v "^SPEECH OUTPUT: '\''\s*'\''" | tail -80
  echo "--- Orca's output"
  tail -20 "$work/orca.out"
  echo "--- program output"
  cat "$work/program.log"
fi
exit $status
