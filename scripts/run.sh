#!/usr/bin/env bash
# Builds the desktop program and opens its worksheet.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages

build=${TARVELIN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target tarvelin tarvelin-cli
exec "$build/ui/tarvelin" "$@"
