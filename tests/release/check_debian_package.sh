#!/usr/bin/env bash
# Makes the Debian package of a build tree with cpack and checks it: the files
# it holds, the dependencies dpkg-shlibdeps found, the programs run from a
# scratch root, and lintian with no error.
#
#   check_debian_package.sh BUILD_DIR VERSION GUI(ON|OFF)
set -euo pipefail
build=$1 version=$2 gui=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log"
    exit 1
}
deb=$(ls "$scratch"/out/tarvelin_"$version"_*.deb)
echo "package: $(basename "$deb")"

fail=0
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' >"$scratch/contents"
expect=(
    /usr/bin/tarvelin-cli
    /usr/share/man/man1/tarvelin-cli.1.gz
    /usr/share/man/man1/tarvelin.1.gz
    /usr/share/bash-completion/completions/tarvelin-cli
    /usr/share/doc/tarvelin/README.md
    /usr/share/doc/tarvelin/CHANGELOG.md.gz
    /usr/share/doc/tarvelin/changelog.gz
    /usr/share/doc/tarvelin/copyright
    /usr/share/doc/tarvelin/examples/batch_cases.csv
)
if [ "$gui" = ON ]; then
    expect+=(
        /usr/bin/tarvelin
        /usr/share/applications/io.github.tarvelin.Tarvelin.desktop
        /usr/share/icons/hicolor/scalable/apps/io.github.tarvelin.Tarvelin.svg
        /usr/share/metainfo/io.github.tarvelin.Tarvelin.metainfo.xml
        /usr/share/mime/packages/io.github.tarvelin.Tarvelin.xml
    )
fi
for path in "${expect[@]}"; do
    grep -qxF "$path" "$scratch/contents" || { echo "missing from the package: $path"; fail=1; }
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || { echo "Version is $(field Version), not $version"; fail=1; }
depends=$(field Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6; do
    [[ $depends == *"$lib"* ]] || { echo "Depends lacks $lib"; fail=1; }
done
if [ "$gui" = ON ] && [[ $depends != *libqt6widgets6* ]]; then
    echo "Depends lacks libqt6widgets6"
    fail=1
fi

# The programs as installed, from a scratch root; the desktop program without
# a display.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
out=$("$root/usr/bin/tarvelin-cli" --version)
[ "$out" = "tarvelin-cli $version" ] || { echo "tarvelin-cli --version: $out"; fail=1; }
if [ "$gui" = ON ]; then
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tarvelin" --version)
    [ "$out" = "tarvelin $version" ] || { echo "tarvelin --version: $out"; fail=1; }
fi
zcat "$root/usr/share/man/man1/tarvelin-cli.1.gz" | grep -q "Tarvelin $version" ||
    { echo "the manual page does not name version $version"; fail=1; }

# lintian: errors fail the check; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "lintian reported errors"; fail=1; }

[ $fail -eq 0 ] && echo "package checks passed"
exit $fail
