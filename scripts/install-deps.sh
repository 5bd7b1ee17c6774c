#!/usr/bin/env bash
# Installs what building, running and testing Yoxa Todo needs on Debian:
# system packages that are missing, then the page's npm packages from the lock
# file. Safe to run again; it does nothing when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # core, native and WebAssembly
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  emscripten unicode-data
  # desktop host
  libgtk-3-dev libwebkit2gtk-4.1-dev libnotify-dev libbrotli-dev
  # icons drawn at build time, install and package checks
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev libglib2.0-bin procps
  # tests: browser, X display, window manager, notifications
  chromium xvfb xauth x11-utils xdotool wmctrl openbox dunst dbus-x11
  # the desktop program driven through WebDriver
  webkit2gtk-driver
)
if ! command -v node >/dev/null 2>&1; then packages+=(nodejs npm); fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if ((node_major < 20)); then
  echo "Node.js 20.19 or newer is needed to build the page (found $(node --version))." >&2
  exit 1
fi

# npm packages, only when the lock file changed since the last install.
if [[ ! -f web/node_modules/.package-lock.json || web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
