#!/bin/sh
# When the web view's process dies, the program says so (stderr and a dialog
# over its window) and ends with status 1 once the dialog is closed, instead
# of leaving an empty window or exiting silently.
set -u
program="$1"
if [ -z "${YOXA_IN_SESSION:-}" ]; then
  YOXA_IN_SESSION=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$0" "$program"
fi

work=$(mktemp -d)
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
wm=""
app=""
fail() {
  echo "not ok - $*" >&2
  [ -n "$app" ] && kill "$app" 2> /dev/null
  kill "$wm" 2> /dev/null
  rm -rf "$work"
  exit 1
}
wait_for() {
  tries=0
  until eval "$1"; do
    tries=$((tries + 1))
    [ "$tries" -gt 600 ] && return 1
    sleep 0.1
  done
}
windows() { xdotool search --onlyvisible --classname '^yoxa-todo$' 2> /dev/null | wc -l; }
# The program's web content processes (the view's, and any spare WebKit
# keeps ready), found among its own children.
web_processes() {
  found=1
  for child in $(pgrep -P "$app"); do
    if [ "$(cat "/proc/$child/comm" 2> /dev/null)" = "WebKitWebProces" ]; then
      echo "$child"
      found=0
    fi
  done
  return $found
}

. "$(dirname "$0")/wm.sh"
start_wm || fail "the window manager did not start: $(tail -n 5 "$work/openbox.log")"
"$program" > "$work/out.log" 2> "$work/err.log" &
app=$!
wait_for '[ "$(windows)" -eq 1 ]' || fail "the window did not appear"
wait_for 'web_processes > /dev/null' || fail "no web content process"
# The page is running once it has opened its storage (it creates the vault on a first start).
wait_for 'find "$XDG_DATA_HOME/app.yoxa.todo" -path "*indexeddb*" -type f 2> /dev/null | grep -q .' ||
  fail "the page did not open its storage"
for process in $(web_processes); do kill -KILL "$process"; done
wait_for '[ "$(windows)" -eq 2 ]' || fail "no dialog over the window"
wait_for 'grep -q "^Could not start the local application: the web view stopped unexpectedly$" "$work/err.log"' ||
  fail "stderr: $(cat "$work/err.log")"
echo "ok - a dialog and stderr name the failure"
dialog=$(xdotool search --onlyvisible --classname '^yoxa-todo$' | while read -r id; do
  [ "$(xprop -id "$id" _NET_WM_WINDOW_TYPE)" = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG" ] && echo "$id"; done)
[ -n "$dialog" ] || fail "no dialog window among the program's windows"
xdotool windowactivate --sync "$dialog" key --clearmodifiers Return
wait_for '! kill -0 "$app" 2> /dev/null' || fail "the program did not end after the dialog closed"
wait "$app"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status"
echo "ok - closing the dialog ends the program with status 1"
app=""
kill "$wm" 2> /dev/null
wait "$wm" 2> /dev/null
rm -rf "$work"
