#!/usr/bin/env bash
# Takes the pictures of the desktop program shown in the README.
#
# Runs the real program on a virtual X display (xvfb-run), from a scratch
# folder that holds the saved control data of an example case, types an
# example patient's scores, opens an analysis form, presses Compute and saves
# the worksheet, the form, the results viewer with the form's case and its
# picture, and the results viewer with the worksheet's case: at scale 1
# on a 1280 x 1024 screen in docs/, and at scale 2 (QT_SCALE_FACTOR=2) on a
# 1920 x 1080 screen in docs/scale2/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TARVELIN_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvelin

shoot() { # scale screen folder
  local work
  work=$(mktemp -d)
  cp "$build/ui/tarvelin" "$work/"
  printf '100 15 100 15 0.6 20 ' >"$work/tarvelin_inputs.txt"
  mkdir -p "$3"
  env -u QT_QPA_PLATFORM QT_SCALE_FACTOR="$1" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" \
    xvfb-run -a -s "-screen 0 $2x24" "$work/tarvelin" --screenshots "$PWD/$3"
  rm -rf "$work"
}

shoot 1 1280x1024 docs
shoot 2 1920x1080 docs/scale2
echo "Saved docs/{worksheet,analysis-form,analysis-results,results}.png and the same in docs/scale2/"
