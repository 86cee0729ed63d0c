# Sourced by the shell tests that need an X server of their own.
#   start_xvfb DIR [WxH]  starts Xvfb on a free display number (Xvfb picks it and writes it
#                         to fd 3; its log goes to DIR/xvfb.log), sets XVFB_DISPLAY (":N")
#                         and XVFB_PID; prints the log and answers 1 when it does not start.
#                         The server keeps its state when its last client goes (-noreset):
#                         a reset then would refuse the next client for a moment.
#   wait_for_display      waits (at most 10 s) until a client can open the display; answers
#                         1 when none can.
#   start_openbox DIR     starts the openbox window manager on it (HOME=DIR, its log in
#                         DIR/openbox.log).
#   stop_xvfb             ends it, and the window manager.
#   require_tools TOOL... ends the test as skipped (status 77) when a tool is missing.
XVFB_PID=
XVFB_DISPLAY=
start_xvfb() {
  local dir=$1 size=${2:-1280x1024} number=
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    number=$(cat "$dir/display")
    [ -n "$number" ] && break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$dir/xvfb.log"
    return 1
  fi
  XVFB_DISPLAY=":$number"
  if ! wait_for_display; then
    echo "FAIL: Xvfb on $XVFB_DISPLAY takes no client"
    cat "$dir/xvfb.log"
    return 1
  fi
}
wait_for_display() {
  command -v xdotool >/dev/null || return 0
  for _ in $(seq 100); do
    DISPLAY="$XVFB_DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
XVFB_WM_PID=
start_openbox() {
  HOME="$1" DISPLAY="$XVFB_DISPLAY" openbox >"$1/openbox.log" 2>&1 &
  XVFB_WM_PID=$!
}
stop_xvfb() {
  [ -n "$XVFB_WM_PID" ] && kill "$XVFB_WM_PID" 2>/dev/null && wait "$XVFB_WM_PID" 2>/dev/null
  XVFB_WM_PID=
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool missing: skipped (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
}
