#!/bin/sh
# Inside the display and bus set up by run_window_tests.sh: start the helpers,
# run the given command (the real-window driver, or the WebDriver scenarios)
# with a throwaway data folder, stop the helpers it started.
set -u
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
# The program's folders exist already and are readable by others: it must
# make them private on start.
mkdir -p "$XDG_DATA_HOME/app.yoxa.todo" "$XDG_CACHE_HOME/app.yoxa.todo"
chmod 0755 "$XDG_DATA_HOME/app.yoxa.todo" "$XDG_CACHE_HOME/app.yoxa.todo"
# Downloads land in a folder of their own.
export YOXA_DOWNLOADS="$work/downloads"
echo "XDG_DOWNLOAD_DIR=\"$YOXA_DOWNLOADS\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"

dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  > "$work/notifications.log" 2>&1 &
monitor=$!
openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm=$!
dunst > "$work/dunst.log" 2>&1 &
daemon=$!

# Wait until the window manager and the notification daemon are up.
tries=0
until wmctrl -m > /dev/null 2>&1 && dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications \
    2> /dev/null | grep -q "boolean true"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "window manager or notification daemon did not start" >&2
    break
  fi
  sleep 0.1
done

YOXA_DBUS_LOG="$work/notifications.log" "$@"
status=$?

kill "$daemon" "$wm" "$monitor" 2> /dev/null
wait "$daemon" "$wm" "$monitor" 2> /dev/null
rm -rf "$work"
exit "$status"
