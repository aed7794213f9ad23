#!/usr/bin/env bash
# Builds tarvelin-cli for 64-bit Windows with MinGW-w64 and checks the .exe
# under wine against the Linux build of the same source:
#   - the report of each case in a table equals the Linux report with every
#     LF written as CR LF, and its JSON equals the Linux JSON byte for byte;
#     a refused case gives the same message and exit status;
#   - a batch in each output format equals the Linux batch (reports in CR LF,
#     CSV and JSON byte for byte), read from a file or from standard input;
#   - a batch with -o over an existing file replaces that file and leaves no
#     partial file beside it; -o onto the input itself is refused;
#   - a subcommand's report is in CR LF as the bare form's, its JSON the same;
#   - files and columns named outside ASCII ("Kontrollen ä.csv", a column
#     "Gedächtnis", a batch from "Fälle ü.csv" to "Berichte ö.txt") are found
#     and named in UTF-8, with the Linux bytes.
# Installs what it needs (MinGW-w64, wine) when missing. The Windows build
# goes to build-windows/ (TARVELIN_WINDOWS_BUILD_DIR); the Linux tarvelin-cli
# comes from build/ (TARVELIN_BUILD_DIR) when that is configured, otherwise
# from a build of the command line alone in build-windows-native/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/packages.sh
TARVELIN_PACKAGES=(cmake g++ make libcli11-dev nlohmann-json3-dev libxxhash-dev
                   g++-mingw-w64-x86-64-posix wine64)
ensure_packages

jobs=$(nproc)
windows_build=${TARVELIN_WINDOWS_BUILD_DIR:-build-windows}
native_build=${TARVELIN_BUILD_DIR:-build}

cmake -S . -B "$windows_build" --toolchain cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_WERROR=ON
cmake --build "$windows_build" -j"$jobs" --target tarvelin-cli
(cd "$windows_build" && cpack >/dev/null)
if [ ! -f "$native_build/CMakeCache.txt" ]; then
  native_build=build-windows-native
  cmake -S . -B "$native_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTARVELIN_BUILD_GUI=OFF -DTARVELIN_BUILD_TESTS=OFF -DTARVELIN_BUILD_BENCH=OFF
fi
cmake --build "$native_build" -j"$jobs" --target tarvelin-cli
exe=$root/$windows_build/cli/tarvelin-cli.exe
linux=$root/$native_build/cli/tarvelin-cli

# wine in a prefix of its own, silent, without a display (it may run as root
# in CI); one wine server for all the runs, stopped at the end.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# wineboot returns before the prefix is written; wait for it, so that its
# "wine: configuration ... has been updated" cannot land in a case's output.
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true
"$wineserver" -p >/dev/null 2>&1 || true

passed=0
failed=0
check() { # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok - $name"
  else
    failed=$((failed + 1))
    echo "FAIL - $name"
    keep_outputs
  fi
}
# After a failed check the outputs of every run so far are kept in
# $windows_build/windows-check-failed/ (a run that passes removes it).
kept=$root/$windows_build/windows-check-failed
rm -rf "$kept"
keep_outputs() {
  rm -rf "$kept"
  mkdir -p "$kept"
  find "$work" -maxdepth 1 -type f -exec cp {} "$kept"/ \;
  echo "   (outputs kept in $kept)"
}
# Runs a program in $work with its standard output, standard error and exit
# status in $work/$tag.{out,err,status}.
run() { # tag, program, arguments...
  local tag=$1
  shift
  (cd "$work" && "$@" >"$tag.out" 2>"$tag.err" </dev/null; echo $? >"$tag.status") || true
}
run_stdin() { # tag, input file, program, arguments...
  local tag=$1 input=$2
  shift 2
  (cd "$work" && "$@" >"$tag.out" 2>"$tag.err" <"$input"; echo $? >"$tag.status") || true
}
same() { cmp -s "$1" "$2"; }
# The same non-empty output.
same_output() { [ -s "$2" ] && cmp -s "$1" "$2"; }
# The Windows text equals the Linux text with each LF written as CR LF.
same_crlf() { [ -s "$2" ] && sed 's/$/\r/' "$2" | cmp -s "$1" -; }
# Messages on standard error: the same once line ends are normalised and
# wine's own lines ("wine: ...", "0024:err:...") are left out.
same_message() {
  tr -d '\r' <"$1" | { grep -Ev '^(wine: |[0-9a-f]{4}:(err|fixme|warn|trace):)' || true; } |
    cmp -s - "$2"
}

# One case per line: the arguments of tarvelin-cli.
cases=(
  "100 15 50 10 0.5 20 70 50"
  "--combined 100 15 50 10 0.5 20 70 50"
  "--combined 25.5 4.2 30 6.1 0.62 12 14 29.5"
  "100 15 50 10 0.5 20 95 31"
  "--combined 100 15 50 10 -0.3 400 55 61"
  "--combined 0 1 0 1 0.9 5 -3 2.5"
  "100 15 50 10 .999 8 130 20"
)
i=0
for c in "${cases[@]}"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  {
    run "win$i" "$wine" "$exe" $c
    run "lin$i" "$linux" $c
    run "winjson$i" "$wine" "$exe" --json $c
    run "linjson$i" "$linux" --json $c
  }
  check "report of '$c' (exit $(cat "$work/lin$i.status"))" \
        eval 'same "$work/win$i.status" "$work/lin$i.status" &&
              same_crlf "$work/win$i.out" "$work/lin$i.out" &&
              same_message "$work/win$i.err" "$work/lin$i.err"'
  check "JSON of '$c'" \
        eval 'same "$work/winjson$i.status" "$work/linjson$i.status" &&
              same_output "$work/winjson$i.out" "$work/linjson$i.out"'
done

# Refused input: the worksheet's message and exit status 2, as on Linux.
run winbad "$wine" "$exe" 100 0 50 10 0.5 20 70 50
run linbad "$linux" 100 0 50 10 0.5 20 70 50
check "a standard deviation of 0 is refused with the same message" \
      eval 'same "$work/winbad.status" "$work/linbad.status" &&
            [ "$(cat "$work/linbad.status")" = 2 ] && grep -q . "$work/linbad.err" &&
            same_message "$work/winbad.err" "$work/linbad.err" && [ ! -s "$work/winbad.out" ]'

# Subcommands: their reports end with CR LF like the bare form's, their JSON
# is the Linux JSON byte for byte.
subcommands=(
  "deficit 100 15 28 70"
  "difference --test rsdt 50 10 60 12 0.6 25 28 58"
)
i=0
for c in "${subcommands[@]}"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  {
    run "winsub$i" "$wine" "$exe" $c
    run "linsub$i" "$linux" $c
    run "winsubjson$i" "$wine" "$exe" ${c/ / --json }
    run "linsubjson$i" "$linux" ${c/ / --json }
  }
  check "report of '$c' in CR LF" \
        eval 'same "$work/winsub$i.status" "$work/linsub$i.status" &&
              same_crlf "$work/winsub$i.out" "$work/linsub$i.out"'
  check "JSON of '$c'" \
        eval 'same "$work/winsubjson$i.status" "$work/linsubjson$i.status" &&
              same_output "$work/winsubjson$i.out" "$work/linsubjson$i.out"'
done

# A simulation study on two threads (the exact 128-bit sums of p, the
# streams of every condition and run): the Linux JSON byte for byte.
printf '%s\n' 'test,n,r,effect,effect_x,effect_y,runs,iterations' 'deficit,10,,-1.5,,,300,' \
  'rsdt,15,0.5,,-1.5,0,300,' 'bsdt,10,0.5,,-2,0,40,200' >"$work/grid.csv"
run winstudy "$wine" "$exe" study --json -j 2 --grid grid.csv
run linstudy "$linux" study --json -j 2 --grid grid.csv
check "JSON of a simulation study" \
      eval '[ "$(cat "$work/winstudy.status")" = 0 ] &&
            same_output "$work/winstudy.out" "$work/linstudy.out"'

# Names outside ASCII: Windows passes the arguments in UTF-16; file names,
# column names and the name in the report and the JSON are those typed, in
# UTF-8, and the files are found by them.
controls="Kontrollen ä.csv"
printf 'Benennen,Gedächtnis\n20,30\n25,31\n30,29\n22,35\n28,33\n24,30\n' >"$work/$controls"
run winuni "$wine" "$exe" deficit --controls "$controls" --task Gedächtnis 20
run linuni "$linux" deficit --controls "$controls" --task Gedächtnis 20
run winunijson "$wine" "$exe" deficit --json --controls "$controls" --task Gedächtnis 20
run linunijson "$linux" deficit --json --controls "$controls" --task Gedächtnis 20
check "controls file and column named outside ASCII, report" \
      eval '[ "$(cat "$work/winuni.status")" = 0 ] && same_crlf "$work/winuni.out" "$work/linuni.out" &&
            grep -q "Kontrollen ä.csv" "$work/winuni.out"'
check "controls file and column named outside ASCII, JSON" \
      eval '[ "$(cat "$work/winunijson.status")" = 0 ] &&
            same_output "$work/winunijson.out" "$work/linunijson.out"'
run winunibad "$wine" "$exe" deficit --controls "$controls" --task Gedächtnisse 20
run linunibad "$linux" deficit --controls "$controls" --task Gedächtnisse 20
check "a column named outside ASCII that is not there: the same message" \
      eval 'same "$work/winunibad.status" "$work/linunibad.status" &&
            grep -q "Gedächtnisse" "$work/linunibad.err" &&
            same_message "$work/winunibad.err" "$work/linunibad.err"'

# Batches: the example file in every format, and from standard input.
cp examples/batch_cases.csv "$work/cases.csv"
for format in csv json report; do
  run "winbatch_$format" "$wine" "$exe" batch --combined -j 2 --format "$format" cases.csv
  run "linbatch_$format" "$linux" batch --combined -j 2 --format "$format" cases.csv
done
check "batch, CSV" eval 'same_output "$work/winbatch_csv.out" "$work/linbatch_csv.out" &&
                         same "$work/winbatch_csv.status" "$work/linbatch_csv.status"'
check "batch, JSON" eval 'same_output "$work/winbatch_json.out" "$work/linbatch_json.out"'
check "batch, reports in CR LF" \
      eval 'same_crlf "$work/winbatch_report.out" "$work/linbatch_report.out" &&
            same_message "$work/winbatch_report.err" "$work/linbatch_report.err"'
run_stdin winstdin cases.csv "$wine" "$exe" batch --combined -
check "batch from standard input" eval 'same_output "$work/winstdin.out" "$work/linbatch_csv.out"'

# -o over an existing file: replaced whole, no partial file left beside it.
printf 'an older result that must go\n' >"$work/results.csv"
run winoverwrite "$wine" "$exe" batch --combined cases.csv -o results.csv
check "batch -o over an existing file replaces it" \
      eval '[ "$(cat "$work/winoverwrite.status")" = 1 ] &&
            same_output "$work/results.csv" "$work/linbatch_csv.out" &&
            [ -z "$(find "$work" -maxdepth 1 -name "results.csv?*")" ]'
cp "$work/cases.csv" "$work/inplace.csv"
run wininplace "$wine" "$exe" batch --combined inplace.csv -o inplace.csv
check "batch -o onto its own input is refused, the input kept" \
      eval '[ "$(cat "$work/wininplace.status")" = 2 ] &&
            cmp -s "$work/inplace.csv" "$work/cases.csv" &&
            [ -z "$(find "$work" -maxdepth 1 -name "inplace.csv?*")" ]'

# A batch read from and written to files named outside ASCII.
cp examples/batch_cases.csv "$work/Fälle ü.csv"
run winunibatch "$wine" "$exe" batch --combined --format report "Fälle ü.csv" -o "Berichte ö.txt"
run linunibatch "$linux" batch --combined --format report "Fälle ü.csv" -o berichte-linux.txt
check "batch from and to files named outside ASCII" \
      eval 'same "$work/winunibatch.status" "$work/linunibatch.status" &&
            same_crlf "$work/Berichte ö.txt" "$work/berichte-linux.txt" &&
            [ -z "$(find "$work" -maxdepth 1 -name "Berichte ö.txt?*")" ]'

# The zip of cpack: the .exe, the README and the example, in one folder.
zip=$root/$windows_build/tarvelin-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' \
      "$windows_build/CMakeCache.txt")-win64.zip
check "the zip holds the .exe, the README and the example" \
      eval '(cd "$work" && cmake -E tar xf "$zip") && d=$(echo "$work"/tarvelin-*-win64) &&
            [ -f "$d/tarvelin-cli.exe" ] && cmp -s "$d/README.md" README.md &&
            cmp -s "$d/examples/batch_cases.csv" examples/batch_cases.csv &&
            run zipped "$wine" "$d/tarvelin-cli.exe" 100 15 50 10 0.5 20 70 50 &&
            same_output "$work/zipped.out" "$work/win1.out"'

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
