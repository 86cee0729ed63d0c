#!/usr/bin/env bash
# The program under GNOME's compositor through XWayland: mutter runs nested (a Wayland
# compositor drawing into a window of the test's own Xvfb, in its own D-Bus session and
# runtime directory) and starts Xwayland; the program runs on that X display. Checked as a
# user sees it: the help window stays above the main window after a click on the main
# window, and Start opens "Mode Settings" with a title bar, beside the board; at a start
# left alone the help window has the keyboard, so Enter opens "Mode Settings"; and, where
# Qt's Wayland platform is installed, the program as a Wayland client.
# Usage: mutter_test.sh <Settings executable>
# Skipped (status 77) where Xvfb, mutter, Xwayland, D-Bus or the X tools are missing;
# scripts/install-deps.sh installs them.
set -u
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
require_tools Xvfb mutter Xwayland dbus-run-session xdotool xwininfo xprop

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 1280x1024 || exit 1
mkdir -m 700 "$work/runtime"

export SETTINGS_EXE="$exe" SETTINGS_WORK="$work"
HOME="$work" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$XVFB_DISPLAY" OUTER_DISPLAY="$XVFB_DISPLAY" \
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 dbus-run-session -- bash -c '
set -u
work=$SETTINGS_WORK
fail() { echo "FAIL: $*"; exit 1; }
mutter --nested --wayland >"$work/mutter.log" 2>&1 &
mutter=$!
trap "kill \$app \$mutter 2>/dev/null; wait 2>/dev/null" EXIT
app=
display=
for _ in $(seq 300); do
  display=$(sed -n "s/.*Using public X11 display \(:[0-9]*\).*/\1/p" "$work/mutter.log" | head -n 1)
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { cat "$work/mutter.log"; fail "mutter did not start Xwayland"; }
export DISPLAY=$display
auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
[ -n "$auth" ] && export XAUTHORITY=$auth
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

window() {  # the client window with exactly this title, waiting up to 30 s
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | while read -r w; do
      xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$w"; done | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
frame() {  # "x y w h top": the outer frame of a client window and its top frame extent
  local info ext
  info=$(xwininfo -id "$1")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n "s/.*= *//p" | tr -d ,)
  set -- $(echo "$info" | sed -n "s/.*Absolute upper-left X: *//p; s/.*Absolute upper-left Y: *//p; s/.*Width: *//p; s/.*Height: *//p") ${ext:-0 0 0 0}
  echo $(($1 - $5)) $(($2 - $7)) $(($3 + $5 + $6)) $(($4 + $7 + $8)) "$7"
}
outer() { DISPLAY=$OUTER_DISPLAY xdotool "$@"; }  # the pointer as the user moves it
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed "s/.*# //; s/,//g"; }
above() {  # whether window $1 is above window $2 in the stacking order
  local order; order=$(stacking)
  local a b i=0
  for w in $order; do
    i=$((i + 1))
    [ $((w)) -eq $(($1)) ] && a=$i
    [ $((w)) -eq $(($2)) ] && b=$i
  done
  [ -n "${a:-}" ] && [ -n "${b:-}" ] && [ "$a" -gt "$b" ]
}

"$SETTINGS_EXE" >"$work/program.log" 2>&1 &
app=$!
main=$(window Setup) || fail "no main window"
help=$(window "Instructions for Settings utility") || fail "the help window did not open"
sleep 1
read -r mx my mw mh mtop <<<"$(frame "$main")"
read -r hx hy hw hh htop <<<"$(frame "$help")"
echo "main window at $mx,$my ${mw}x$mh, help window at $hx,$hy ${hw}x$hh"

# A click on a bare spot of the main window: the help window stays above it.
outer mousemove $((mx + 30)) $((my + mh - 30)) click 1
sleep 1
above "$help" "$main" || fail "the help window went behind the main window: $(stacking)"
echo "ok   the help window stays above the main window after a click on it"

# Start (centred at the help window'"'"'s bottom, 8 pixels above its edge, 25 high).
outer mousemove $((hx + hw / 2)) $((hy + hh - 8 - 12)) click 1
popup=$(window "Mode Settings") || fail "Start opened no \"Mode Settings\""
sleep 1
read -r px py pw ph ptop <<<"$(frame "$popup")"
[ "$ptop" -ge 16 ] || fail "\"Mode Settings\" has no title bar (top frame $ptop)"
echo "ok   \"Mode Settings\" has a title bar of $ptop pixels"
# Beside the board: the panel'"'"'s stored place (624, 193) from the main window'"'"'s outer
# corner, moved as far as centring moved the board (stored at 134, 10; 600 x 622).
ex=$((mx + 624 + (mw - 600) / 2 - 134)) ey=$((my + 193 + (mh - 622) / 2 - 10))
[ "$px" -eq "$ex" ] && [ "$py" -eq "$ey" ] || fail "\"Mode Settings\" at $px,$py, not at $ex,$ey"
echo "ok   \"Mode Settings\" at $px,$py, beside the board"
above "$popup" "$main" || fail "\"Mode Settings\" is behind the main window"
kill "$app"; wait "$app" 2>/dev/null

# Started again, untouched: the help window has the keyboard when it opens, so Enter (typed
# on the outer display, into mutter'"'"'s window) presses Start and opens "Mode Settings".
"$SETTINGS_EXE" >>"$work/program.log" 2>&1 &
app=$!
main=$(window Setup) || fail "no main window at the second start"
help=$(window "Instructions for Settings utility") || fail "the help window did not open at the second start"
sleep 1
active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n "s/.*# //p")
[ $((active)) -eq $((help)) ] ||
  fail "the help window is not the active window at start (active $active, help $help, main $main: $(xprop -id "$main" _NET_WM_STATE))"
outer mousemove 640 1000
outer key Return
window "Mode Settings" >/dev/null || fail "Enter at start opened no \"Mode Settings\""
echo "ok   the help window has the focus at start: Enter opens \"Mode Settings\""
kill "$app"; wait "$app" 2>/dev/null

# As a Wayland client, where Qt has the plugin: it starts and says once that the
# compositor places the windows.
wayland=$(sed -n "s/.*Using Wayland display name .\(wayland-[0-9]*\).*/\1/p" "$work/mutter.log" | head -n 1)
plugins=$(qtpaths6 --plugin-dir 2>/dev/null || qtpaths --plugin-dir 2>/dev/null)
if [ -n "$wayland" ] && ls "${plugins:-/usr/lib/x86_64-linux-gnu/qt6/plugins}"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$wayland" "$SETTINGS_EXE" >"$work/wayland.out" 2>"$work/wayland.err" &
  app=$!
  sleep 3
  kill -0 "$app" 2>/dev/null || { cat "$work/wayland.err"; fail "the program did not keep running as a Wayland client"; }
  [ "$(grep -c "window places are chosen by the compositor under Wayland" "$work/wayland.err")" -eq 1 ] ||
    { cat "$work/wayland.err"; fail "no single line about the compositor placing windows"; }
  echo "ok   as a Wayland client: $(cat "$work/wayland.err")"
else
  echo "--   Qt'"'"'s Wayland platform is not installed: not tried as a Wayland client"
fi
'
status=$?
if [ $status -ne 0 ]; then
  echo "--- program output"
  cat "$work/program.log" 2>/dev/null
fi
exit $status
