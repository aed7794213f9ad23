#!/usr/bin/env bash
# Takes the pictures of the desktop program's two windows shown in the README.
#
# Runs the real program on a virtual X display (xvfb-run), from a scratch
# folder that holds the saved control data of an example case, types an
# example patient's scores, presses Compute and saves docs/worksheet.png and
# docs/results.png.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TARVELIN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvelin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/ui/tarvelin" "$work/"
printf '100 15 100 15 0.6 20 ' >"$work/tarvelin_inputs.txt"

env -u QT_QPA_PLATFORM XDG_DATA_HOME="$work/data" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$work/tarvelin" --screenshots "$PWD/docs"
echo "Saved docs/worksheet.png and docs/results.png"
