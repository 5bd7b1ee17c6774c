# Sourced by the window tests: starts openbox on the current display and
# waits until it manages windows. One that exits while starting (as it may on
# a busy machine) is started again, up to three times. Sets `wm` to its
# process id; answers 1 when it never came up, its log in "$work/openbox.log".
start_wm() {
  for attempt in 1 2 3; do
    openbox --sm-disable >> "$work/openbox.log" 2>&1 &
    wm=$!
    waited=0
    while [ "$waited" -lt 300 ]; do
      wmctrl -m > /dev/null 2>&1 && return 0
      kill -0 "$wm" 2> /dev/null || break
      waited=$((waited + 1))
      sleep 0.1
    done
    kill "$wm" 2> /dev/null
    echo "# the window manager did not come up (attempt $attempt)" >&2
  done
  return 1
}
