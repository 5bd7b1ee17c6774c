#!/bin/sh
# Installs the built program into a staging folder with make install, checks
# what landed there (valid desktop entry and metainfo, every icon size), starts
# it from its desktop entry on a virtual display and reads its window icon,
# then removes it with make uninstall and checks that no file is left.
set -u
build="$1"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${YOXA_IN_SESSION:-}" ]; then
  YOXA_IN_SESSION=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$0" "$build"
fi

work=$(mktemp -d)
stage="$work/stage"
prefix=/opt/yoxa
root="$stage$prefix"
app=""
wm=""
fail() {
  echo "not ok - $*" >&2
  [ -n "$app" ] && kill "$app" 2> /dev/null
  [ -n "$wm" ] && kill "$wm" 2> /dev/null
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

make -s -C "$source_dir" install DESTDIR="$stage" PREFIX="$prefix" > "$work/install.log" 2>&1 ||
  fail "make install: $(cat "$work/install.log")"
(cd "$stage" && find . -type f | sort)
expected="bin/yoxa-todo share/applications/app.yoxa.todo.desktop share/metainfo/app.yoxa.todo.metainfo.xml
share/icons/hicolor/scalable/apps/app.yoxa.todo.svg"
for file in $expected; do
  [ -f "$root/$file" ] || fail "$file was not installed"
done
[ -x "$root/bin/yoxa-todo" ] || fail "the program is not executable"
for size in 16 24 32 48 64 128 256 512; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/app.yoxa.todo.png"
  [ -f "$png" ] || fail "the ${size}x${size} icon was not installed"
  # The PNG header holds width and height as big-endian words at bytes 16-23.
  w=$(od -An -tu1 -j16 -N4 "$png" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }')
  h=$(od -An -tu1 -j20 -N4 "$png" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
echo "ok - make install placed the program, its entry, metainfo and every icon"
desktop-file-validate "$root/share/applications/app.yoxa.todo.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/app.yoxa.todo.metainfo.xml" > "$work/as.log" 2>&1 ||
  fail "the metainfo is not valid: $(cat "$work/as.log")"
echo "ok - the desktop entry and the metainfo are valid"

# Start it as a launcher would: from the desktop entry, with the staged
# folders on the search paths.
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_DIRS="$root/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" PATH="$root/bin:$PATH"
. "$(dirname "$0")/wm.sh"
start_wm || fail "the window manager did not start: $(tail -n 5 "$work/openbox.log")"
gio launch "$root/share/applications/app.yoxa.todo.desktop" > "$work/launch.log" 2>&1 ||
  fail "gio launch: $(cat "$work/launch.log")"
wait_for 'xdotool search --onlyvisible --classname "^yoxa-todo$" > /dev/null 2>&1' ||
  fail "no window after starting from the desktop entry"
window=$(xdotool search --onlyvisible --classname '^yoxa-todo$' | head -n 1)
app=$(xdotool getwindowpid "$window" 2> /dev/null || true)
xprop -id "$window" _NET_WM_ICON | head -c 200 | grep -q "_NET_WM_ICON(CARDINAL) = " || fail "the window has no icon"
echo "ok - started from the desktop entry, its window carries the icon"
[ -n "$app" ] && kill "$app" 2> /dev/null
wait_for '! xdotool search --classname "^yoxa-todo$" > /dev/null 2>&1' || fail "the program did not end"
app=""

make -s -C "$source_dir" uninstall DESTDIR="$stage" PREFIX="$prefix" > "$work/uninstall.log" 2>&1 ||
  fail "make uninstall: $(cat "$work/uninstall.log")"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "make uninstall left: $left"
echo "ok - make uninstall removed every installed file"
kill "$wm" 2> /dev/null
wait "$wm" 2> /dev/null
rm -rf "$work"
