# The stages of continuous integration, one shell function each. Sourced by
# .ci/run, which names the stages to run in order; a new stage is a function
# `ci_stage_NAME` here and its NAME in the list in .ci/run.
#
# Each stage builds in its own folder under $CI_BUILD_ROOT with warnings as
# errors, and fails CI by returning a non-zero status.

CI_BUILD_ROOT=${CI_BUILD_ROOT:-build-ci}
CI_JOBS=${CI_JOBS:-$(nproc)}

# CPU seconds (user and system) used so far by the finished child processes:
# on a machine shared with other work, a steadier measure than the wall clock.
# Sets CI_CPU; `times` must run in this shell, not in a subshell, to see them.
ci_cpu_seconds() {
    local file
    file=$(mktemp)
    times >"$file"
    CI_CPU=$(awk 'NR == 2 {
        split($1, u, /[ms]/); split($2, s, /[ms]/)
        printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2]
    }' "$file")
    rm -f "$file"
}

# Configures and builds one tree: ci_build DIR [TARGET...] -- [CMAKE ARGS...]
ci_build() {
    local dir=$1
    shift
    local targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        targets+=(--target "$1")
        shift
    done
    [ $# -gt 0 ] && shift
    cmake -S . -B "$dir" -DTARVELIN_WERROR=ON "$@" &&
        cmake --build "$dir" -j"$CI_JOBS" "${targets[@]}"
}

# The table of build types by compiler (CI_MATRIX, set in .ci/run): every
# build type compiles, without a warning, with g++ and with clang. A row
# "COMPILER TYPE" builds the command line with the core it links; a row
# "COMPILER TYPE full" adds the desktop program and the tests. "None" is a
# packager's build with Debian's dpkg-buildflags.
ci_stage_matrix() {
    local rows=("${CI_MATRIX[@]}")
    local row compiler type scope dir log start cpu status results=() failed=0
    for row in "${rows[@]}"; do
        read -r compiler type scope <<<"$row"
        dir=$CI_BUILD_ROOT/matrix-${compiler%++}-$type
        log=$dir.log
        mkdir -p "$CI_BUILD_ROOT"
        local args=(-DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$compiler"
            -DTARVELIN_BUILD_BENCH=OFF)
        # A row is compiled, not run: a Debug row keeps its assertions and
        # leaves out the debug information, which only a debugger reads.
        [ "$type" = Debug ] && args+=(-DCMAKE_CXX_FLAGS_DEBUG=-O0)
        local targets=(tarvelin-cli)
        if [ "$scope" = full ]; then
            targets=(all)
        else
            args+=(-DTARVELIN_BUILD_GUI=OFF -DTARVELIN_BUILD_TESTS=OFF)
        fi
        echo "== build matrix: $compiler $type${scope:+ ($scope)}"
        start=$SECONDS
        ci_cpu_seconds
        cpu=$CI_CPU
        # CMake takes the first configuration's flags from the environment,
        # as Debian's build tools pass them (CPPFLAGS joined to the others).
        if (
            if [ "$type" = None ]; then
                local cppflags
                cppflags=$(dpkg-buildflags --get CPPFLAGS)
                export CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"
                export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
                export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
            fi
            ci_build "$dir" "${targets[@]}" -- "${args[@]}"
        ) >"$log" 2>&1; then
            status=ok
        else
            status=FAILED
            failed=1
            tail -n 60 "$log"
        fi
        ci_cpu_seconds
        results+=("$(printf '%-8s %-15s %-5s %-7s %5ds %5ds' "$compiler" "$type" "${scope:-cli}" \
            "$status" $((SECONDS - start)) $((CI_CPU - cpu)))")
    done
    echo "== build matrix (compiler, build type, scope, result, wall time, CPU time):"
    printf '   %s\n' "${results[@]}"
    return $failed
}

# The core, command-line and batch tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer; without the benchmarks and the desktop program.
# At -O1: GCC 12 at -O2 reports a null pointer load when a test reads an
# extern thread_local flag (InputError) that -O0 and -O1 builds of the same
# code do not report. With -g1 (line tables alone): a report still names
# each frame's file and line, at a fraction of full debug information's
# compile time.
ci_stage_sanitizers() {
    local dir=$CI_BUILD_ROOT/sanitizers
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    ci_build "$dir" -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_BUILD_BENCH=OFF \
        -DTARVELIN_BUILD_GUI=OFF -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" || return
    # The checks of numbers against mpmath and the sharded command lines
    # (batch, study and search shards and rounds) run many processes each and
    # find no memory fault that their unit tests (tail functions, part files,
    # the merges) do not; they run in the release and main stages.
    (cd "$dir" &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --output-on-failure -j"$CI_JOBS" \
            -E '^(debian_package|TailReference\..*|IntervalReference\..*|RegressionReference\..*|ProfileReference\..*|PowerReference\..*|ShardCli\..*|StudyShardCli\..*|SearchRoundCli\..*|BatchEntryCli\.ThreadsAndShardsWriteTheSameBytes)$')
}

# Every test of a Release build, so that optimisation never changes a result,
# in the C locale (the main stage runs them under de_DE.UTF-8, where the C
# library formats and reads numbers with a decimal comma and the desktop
# program takes its locale from the user's; the desktop's second pass under
# that locale, ui_tests_german, is left to it).
ci_stage_release() {
    local dir=$CI_BUILD_ROOT/release
    ci_build "$dir" -- -DCMAKE_BUILD_TYPE=Release -DTARVELIN_BUILD_BENCH=OFF || return
    (cd "$dir" &&
        LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
            ctest --output-on-failure -j"$CI_JOBS" -E '^(debian_package|ui_tests_german)$')
}

# tarvelin-cli for Windows, cross-compiled with MinGW-w64 and run under wine
# against the Linux command line of the release stage.
ci_stage_windows() {
    TARVELIN_BUILD_DIR=$CI_BUILD_ROOT/release bash scripts/windows-check.sh
}

# The web page, built with Emscripten and tested in headless Chromium against
# the Linux command line of the release stage.
ci_stage_web() {
    TARVELIN_BUILD_DIR=$CI_BUILD_ROOT/release TARVELIN_WEB_BUILD_DIR=$CI_BUILD_ROOT/web \
        bash scripts/web-check.sh
}

# Waits until the Slurm jobs named leave the queue (at most 20 minutes, for
# a machine shared with other work).
ci_wait_jobs() {
    local i
    for i in $(seq 6000); do
        [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    echo "== cluster: jobs $1 did not finish" >&2
    squeue >&2 || true
    return 1
}

# A real one-node Slurm cluster (scripts/slurm-cluster.sh): a 2,000-row
# batch, a power simulation and a simulation study, each as a job array of 4
# tasks and a dependent merge (tarvelin-cli slurm --submit), give the bytes
# of the same commands on one machine, the study timed against one machine;
# with a task's part gone the merge refuses; a search for the smallest n, as
# a chain of rounds, gives one machine's bytes. Uses
# tarvelin-cli of the release stage's tree.
ci_stage_cluster() {
    local dir=$CI_BUILD_ROOT/release
    ci_build "$dir" tarvelin-cli -- -DCMAKE_BUILD_TYPE=Release -DTARVELIN_BUILD_BENCH=OFF || return
    local cli cluster
    cli=$(cd "$dir" && pwd)/cli/tarvelin-cli
    cluster=$(pwd)/scripts/slurm-cluster.sh
    bash "$cluster" start || return
    # Each step checks its own status: errexit does not hold in a stage,
    # which runs as the condition of an if.
    (
        trap 'bash "$cluster" stop' EXIT
        fail() {
            echo "== cluster: $*" >&2
            exit 1
        }
        export SLURM_CONF=${TARVELIN_SLURM_DIR:-/tmp/tarvelin-slurm}/slurm.conf
        local work=$CI_BUILD_ROOT/cluster
        rm -rf "$work" && mkdir -p "$work" && cd "$work" || fail "no folder $work"
        # 2,000 cases (CI_CLUSTER_ROWS), a few refused by the checks (a
        # negative SD).
        awk -v rows="${CI_CLUSTER_ROWS:-2000}" 'BEGIN {
            print "Id,ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,ControlCorrelation,ControlN,PatientX,PatientY,Option"
            for (i = 0; i < rows; i++)
                printf "P%d,%d,%s,%d,%d,0.%d,%d,%d,%d,%s\n", i, 100 + i % 7,
                    (i % 397 == 5 ? "-1" : 10 + i % 5), 50 + i % 3, 8 + i % 4, 2 + i % 7,
                    10 + i % 30, 70 + i % 20, 45 + i % 10, (i % 3 == 0 ? "combined" : "bayesian")
        }' >cases.csv || fail "cases not written"
        local power_args=(rsdt --n 20 --runs 5000 --seed 3 100 15 50 10 0.6 70 50)
        local start=$SECONDS status=0
        "$cli" batch cases.csv -j 2 -o single.csv || status=$?
        [ "$status" -le 1 ] || fail "the batch failed on one machine"
        "$cli" power "${power_args[@]}" -j 2 >single-power.txt || fail "power failed"
        echo "== cluster: one machine at -j 2: $((SECONDS - start)) s"

        start=$SECONDS
        { "$cli" slurm batch cases.csv --tasks 4 --time 10 -o array.csv --submit &&
            "$cli" slurm power "${power_args[@]}" --tasks 4 --time 10 -o array-power.txt \
                --submit; } >submit.txt || fail "not submitted: $(cat submit.txt)"
        cat submit.txt
        ci_wait_jobs "$(awk '/job/ { printf "%s%s", sep, $3; sep = "," }' submit.txt)" ||
            fail "the jobs did not finish"
        echo "== cluster: 4-task arrays and merges: $((SECONDS - start)) s"
        cmp single.csv array.csv || fail "the batch's merged array differs: $(cat array.csv.merge.log)"
        cmp single-power.txt array-power.txt ||
            fail "the power's merged array differs: $(cat array-power.txt.merge.log)"
        echo "== cluster: the arrays' merged results equal one machine's, byte for byte"

        # A study of 6 conditions, 32,150 runs in all, of every kind
        # (closed-form p, an interval, Monte Carlo iterations): one machine at
        # -j 2 against a 4-task array of one core a task, timed alone, for the
        # scheduler's overhead.
        printf '%s\n' 'test,n,r,effect,effect_x,effect_y,runs,iterations' \
            'deficit,10,,0,,,1500,' 'deficit,20,,-1.5,,,1500,' 'bayesian-deficit,8,,-1,,,150,500' \
            'rsdt,15,0.5,,-1.5,0,25000,' 'bsdt,10,0.5,,0,0,2000,2000' \
            'bsdt,20,0.5,,-2,0,2000,2000' >grid.csv || fail "grid not written"
        local study_args=(study --grid grid.csv --csv --seed 5) single_ms array_ms
        start=$(date +%s%N)
        "$cli" "${study_args[@]}" -j 2 >single-study.csv || fail "the study failed"
        single_ms=$((($(date +%s%N) - start) / 1000000))
        start=$(date +%s%N)
        "$cli" slurm "${study_args[@]}" -j 1 --tasks 4 --cpus-per-task 1 --time 10 \
            -o array-study.csv --submit >submit-study.txt ||
            fail "the study was not submitted: $(cat submit-study.txt)"
        ci_wait_jobs "$(awk '/job/ { printf "%s%s", sep, $3; sep = "," }' submit-study.txt)" ||
            fail "the study's jobs did not finish"
        array_ms=$((($(date +%s%N) - start) / 1000000))
        cmp single-study.csv array-study.csv ||
            fail "the study's merged array differs: $(cat array-study.csv.merge.log)"
        echo "== cluster: the study's 4-task array equals one machine's, byte for byte;" \
            "one machine at -j 2: ${single_ms} ms, the array (one core a task, node of" \
            "$(nproc) cores) with its merge: ${array_ms} ms," \
            "ratio $(awk -v a="$array_ms" -v s="$single_ms" 'BEGIN { printf "%.2f", a / s }')"

        # A task's part gone (a task killed): the merge job refuses, naming it.
        rm array.csv.parts/part-2 array.csv || fail "no part 2"
        sbatch --wait array.csv.merge.sh >/dev/null 2>&1 && fail "the merge ran without part 2"
        grep -q 'part-2' array.csv.merge.log || fail "the merge did not name part 2"
        [ ! -e array.csv ] || fail "the merge wrote its output without part 2"
        echo "== cluster: without part 2 the merge refused: $(cat array.csv.merge.log)"

        # The search for the smallest n as a chain of 3-task rounds, each
        # round's merge job submitting the next, until the last writes the
        # result: the bytes of the search on one machine.
        local search_args=(rsdt --power 0.6 --runs 3000 --seed 4 100 15 50 10 0.6 70 50) i
        "$cli" power "${search_args[@]}" -j 2 >single-search.txt || fail "the search failed"
        start=$SECONDS
        "$cli" slurm power "${search_args[@]}" --tasks 3 --time 10 --job-name tarvelin-search \
            -o search.txt --submit >submit-search.txt ||
            fail "the search was not submitted: $(cat submit-search.txt)"
        cat submit-search.txt
        # A round's merge submits the next before it ends: the chain is done
        # when no job of its name is left.
        for i in $(seq 3000); do
            [ -z "$(squeue -h -n tarvelin-search -o %i 2>/dev/null)" ] && break
            sleep 0.2
        done
        [ -z "$(squeue -h -n tarvelin-search -o %i 2>/dev/null)" ] ||
            fail "the search's rounds did not finish: $(cat search.txt.merge.log)"
        cmp single-search.txt search.txt ||
            fail "the search's rounds differ: $(cat search.txt.merge.log)"
        echo "== cluster: the search in $(grep -c ': array job' search.txt.merge.log) rounds" \
            "equals one machine's, byte for byte: $((SECONDS - start)) s"
    )
}

# The README's build and test command: everything, every test, the package.
# The README's test command, under a German locale (whose decimal mark is
# the comma): with the release stage in the C locale, the whole suite runs
# once under each, and must give the same results.
ci_stage_main() {
    LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 bash scripts/test.sh
}

# Runs the named stages in order, stopping at the first that fails. Nothing
# is printed after the last stage, whose closing lines CI reads.
ci_run_stages() {
    local stage start cpu
    local done=()
    for stage in "$@"; do
        [ ${#done[@]} -gt 0 ] && echo "== CI so far (wall/CPU seconds): ${done[*]}"
        echo "== CI stage: $stage"
        start=$SECONDS
        ci_cpu_seconds
        cpu=$CI_CPU
        if ! "ci_stage_$stage"; then
            echo "== CI stage $stage FAILED after $((SECONDS - start)) s"
            return 1
        fi
        ci_cpu_seconds
        done+=("$stage $((SECONDS - start))/$((CI_CPU - cpu));")
    done
}
