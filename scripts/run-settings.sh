#!/usr/bin/env bash
# Starts the built program. Without a display it says so and how to run it under Xvfb.
set -u
build=${1:-build}
exe="$build/app/corvel2-settings"
if [ ! -x "$exe" ]; then
  echo "The program was not built (Qt 6 Widgets missing?): $exe" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run it under a virtual one, e.g. xvfb-run -a $exe" >&2
  exit 2
fi
exec "$exe"
