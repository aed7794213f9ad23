#!/usr/bin/env bash
# Builds the web page (the core compiled to WebAssembly with Debian's
# Emscripten) and tests it in headless Chromium against the native
# tarvelin-cli: one case per analysis type, bad values, the page opened from
# its folder. Installs what it needs: Debian's emscripten and chromium, and
# the browser driver (playwright-core) from web/test/package-lock.json.
#
#   scripts/web-check.sh [--screenshot FILE]
set -euo pipefail
cd "$(dirname "$0")/.."

web_packages=(emscripten chromium nodejs npm)
missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node and npm of another origin than Debian's will do.
if command -v node > /dev/null && command -v npm > /dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    [ "$p" = nodejs ] || [ "$p" = npm ] || filtered+=("$p")
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing Debian packages: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# Emscripten's JavaScript optimizer needs acorn, which Debian installs for
# its own node under /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

build=${TARVELIN_BUILD_DIR:-build}
web_build=${TARVELIN_WEB_BUILD_DIR:-build-web}

# The native command line that the page's reports are compared with, from
# the build folder as it is configured (a new one in RelWithDebInfo).
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" -j"$(nproc)" --target tarvelin-cli

# The page.
env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER \
  emcmake cmake -S . -B "$web_build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$web_build" -j"$(nproc)" --target tarvelin-web

# The browser driver, exactly as locked.
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)

node web/test/page_test.mjs "$web_build/web/site" "$build/cli/tarvelin-cli" "$@"

# The WebAssembly core against the native command without a browser: the
# table of cases and every analysis's example, report and JSON.
node web/test/core_compare.mjs "$web_build/web/tarvelin_core.js" "$build/cli/tarvelin-cli"
