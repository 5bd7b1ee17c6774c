#!/bin/sh
# Runs the real-window checks: a virtual X display, a private D-Bus session,
# a window manager that draws no decorations for undecorated windows, and a
# notification daemon watched by dbus-monitor.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$here/window_session.sh" "$1"
