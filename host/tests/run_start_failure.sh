#!/bin/sh
# Without a display the program must refuse to start: the fixed message and
# its cause on stderr, a non-zero status, and no window.
program="$1"
data=$(mktemp -d)
err=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" XDG_CACHE_HOME="$data" "$program" 2>&1 > /dev/null)
status=$?
rm -rf "$data"
case "$err" in
  "Could not start the local application: "?*) ;;
  *) echo "unexpected stderr: $err" >&2; exit 1 ;;
esac
if [ "$status" -eq 0 ]; then
  echo "exit status was 0" >&2
  exit 1
fi
echo "refused to start: $err"
