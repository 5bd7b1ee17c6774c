#!/bin/sh
# Runs the title-bar script tests in Chromium; skipped (status 77) when the
# page's npm packages, which bring playwright-core, are not installed.
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/../../web/node_modules/playwright-core" ]; then
  echo "playwright-core is not installed: run npm ci in web/" >&2
  exit 77
fi
exec node --test "$here/titlebar.test.mjs"
