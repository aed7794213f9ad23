#!/bin/bash
# The MIME type of case files as the desktop installs it: the shared-mime-info
# database built from it alone names *.tarvelin a Tarvelin case, a kind of
# JSON document, as the desktop entry's MimeType expects.
set -euo pipefail
xml=$1
desktop=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/packages"
cp "$xml" "$scratch/packages/"
update-mime-database "$scratch" 2>/dev/null
grep -qx 'application/x-tarvelin-case:\*\.tarvelin' <(cut -d: -f2- "$scratch/globs2") ||
    { echo "no glob *.tarvelin for application/x-tarvelin-case"; exit 1; }
grep -qx 'application/x-tarvelin-case application/json' "$scratch/subclasses" ||
    { echo "application/x-tarvelin-case is not a kind of application/json"; exit 1; }
grep -qx 'MimeType=application/x-tarvelin-case;' "$desktop" ||
    { echo "the desktop entry does not open application/x-tarvelin-case"; exit 1; }
grep -q '^Exec=tarvelin %f$' "$desktop" ||
    { echo "the desktop entry does not pass the file it opens"; exit 1; }
echo "ok"
