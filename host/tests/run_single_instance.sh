#!/bin/sh
# One window per session: with the program running and its window minimised,
# a second start must hand over to it (exit 0 without a window of its own)
# and the first window must come back to the screen.
set -u
program="$1"
if [ -z "${YOXA_IN_SESSION:-}" ]; then
  YOXA_IN_SESSION=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$0" "$program"
fi

work=$(mktemp -d)
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
wm=""
first=""
fail() {
  echo "not ok - $*" >&2
  [ -n "$first" ] && kill "$first" 2> /dev/null
  kill "$wm" 2> /dev/null
  rm -rf "$work"
  exit 1
}
# Waits (up to 60 s) until the shell condition holds.
wait_for() {
  tries=0
  until eval "$1"; do
    tries=$((tries + 1))
    [ "$tries" -gt 600 ] && return 1
    sleep 0.1
  done
}
visible_windows() { xdotool search --onlyvisible --classname '^yoxa-todo$' 2> /dev/null | wc -l; }

. "$(dirname "$0")/wm.sh"
start_wm || fail "the window manager did not start: $(tail -n 5 "$work/openbox.log")"
"$program" > "$work/first.log" 2>&1 &
first=$!
wait_for '[ "$(visible_windows)" -eq 1 ]' || fail "the first window did not appear"
window=$(xdotool search --onlyvisible --classname '^yoxa-todo$')
echo "ok - the first start shows one window"

xdotool windowminimize "$window"
wait_for '[ "$(visible_windows)" -eq 0 ]' || fail "the window did not minimise"

timeout 60 "$program" > "$work/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status: $(cat "$work/second.log")"
echo "ok - the second start handed over and ended"

wait_for '[ "$(visible_windows)" -eq 1 ]' || fail "the first window was not raised"
[ "$(xdotool search --onlyvisible --classname '^yoxa-todo$')" = "$window" ] || fail "another window was shown"
kill -0 "$first" 2> /dev/null || fail "the first instance ended"
echo "ok - the running window is back on screen and is the only one"

kill "$first" "$wm" 2> /dev/null
wait "$first" "$wm" 2> /dev/null
rm -rf "$work"
