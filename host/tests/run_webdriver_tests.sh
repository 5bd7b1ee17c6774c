#!/bin/sh
# Runs the user scenarios in the desktop program through WebKitWebDriver
# (web/e2e/host.host.ts): the same virtual display, private D-Bus session,
# window manager and watched notification daemon as the real-window checks.
# $1 is the automation build of the program, $2 the release build.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
web="$here/../../web"
if ! command -v WebKitWebDriver > /dev/null 2>&1; then
  echo "WebKitWebDriver is missing (Debian package webkit2gtk-driver)" >&2
  exit 1
fi
export YOXA_AUTOMATION_BINARY="$1" YOXA_RELEASE_BINARY="$2"
cd "$web"
exec xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$here/window_session.sh" \
  npx vitest run --config vitest.host.config.ts
