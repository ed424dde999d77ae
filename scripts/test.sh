#!/usr/bin/env bash
# Builds El Trundlebeak and runs every test (installing what is missing): the unit and whole-game
# tests, the real-window tests under Xvfb among them, once with sdl12-compat (SDL 1.2 on SDL 2, as
# today's distributions ship it) in the plain build and once with the classic SDL 1.2 under
# AddressSanitizer and UndefinedBehaviorSanitizer; the check of the sounds, the install, the
# Debian package and its reproducibility, the page in a browser, a short run of the benchmarks,
# then fuzzing and long play. Three builds in all: the plain one (gcc, with the benchmarks), the
# sanitizer one (clang, which also makes the fuzzers), and the game alone in another folder for
# the package's reproducibility.
# Prints how long each stage took. Safe to run again.
#
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the everyday check: build, the unit and whole-game tests with the
#                              classic SDL 1.2, nothing else
#
# The package is installed into this machine (apt-get, then purged) only when CI=true or
# TRUNDLE_INSTALL_PACKAGE=1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quick=0
case "${1:-}" in
    "") ;;
    --quick) quick=1 ;;
    *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
source "$root/scripts/install-deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${SERVER_PACKAGES[@]}"

# Stage times: each stage's wall-clock time as it ends, and all of them once the command ends,
# however it ends.
stage_name=""
stage_began=0
command_began="$(date +%s)"
stage_report=()
scratch_folders=()
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
end_stage() {
    if [ -n "$stage_name" ]; then
        local took=$(($(date +%s) - stage_began))
        stage_report+=("$(printf '%-58s %s' "$stage_name" "$(minutes "$took")")")
        echo "-- $stage_name: $(minutes "$took")"
    fi
    stage_name=""
}
stage() {
    end_stage
    stage_name="$1"
    stage_began="$(date +%s)"
    echo "== $1"
}
finish() {
    local status=$?
    local name
    for name in "${!early_pid[@]}"; do
        kill -- "-${early_pid[$name]}" 2>/dev/null || true
    done
    end_stage
    echo "== Stage times ($([ "$status" -eq 0 ] && echo passed || echo "FAILED, status $status"))"
    printf '%s\n' "${stage_report[@]}"
    printf '%-58s %s\n' "whole command" "$(minutes $(($(date +%s) - command_began)))"
    if [ ${#scratch_folders[@]} -gt 0 ]; then
        rm -rf "${scratch_folders[@]}"
    fi
}
# Builds that later stages need, started early at a low priority (start_early NAME NICENESS
# COMMAND...) so that they run on what the stages before them leave of the cores: the suites'
# real-window cases spend much of their time waiting for the display, the package's checks on
# single-core tools. The one needed first gets the larger share (the lower niceness). A stage that
# needs one waits for it (await_early NAME), which prints its output if it failed. A check that
# runs beside another of its stage starts the same way.
declare -A early_pid=() early_log=()
start_early() {
    local name="$1" niceness="$2"
    shift 2
    early_log[$name]="$(mktemp)"
    scratch_folders+=("${early_log[$name]}")
    # A process group of its own (job control on while it starts), so that a run that stops early
    # stops the whole build with it.
    set -m
    (renice -n "$niceness" -p "$BASHPID" >/dev/null && "$@") >"${early_log[$name]}" 2>&1 &
    early_pid[$name]=$!
    set +m
}
await_early() {
    local name="$1" began
    began="$(date +%s)"
    if ! wait "${early_pid[$name]}"; then
        unset "early_pid[$name]"
        tail -n 80 "${early_log[$name]}"
        echo "$name (started early) failed" >&2
        return 1
    fi
    unset "early_pid[$name]"
    echo "-- $name, started early, waited for: $(minutes $(($(date +%s) - began)))"
}
trap finish EXIT

jobs="$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The test command's builds compile their sources in batches (CMake's unity build): each batch
# parses the headers the files share once, which halves the build. A file that builds only in its
# batch (a missing include) still fails in a build of one's own, file by file as CMake builds by
# default.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)
# A new build folder is made for Ninja, which compiles a target's files while the libraries it
# links are still being built (make waits for each library first); a folder made before keeps
# its own generator.
# Prints the generator's option for the folder $1, nothing for a folder made before (used unquoted).
generator() {
    if [ ! -f "$1/CMakeCache.txt" ]; then
        echo "-G Ninja"
    fi
}
# One ctest job more than there are cores: the real-window cases wait for the display and the
# real program much of their time, which the extra case fills.
ctest_jobs=$((jobs + 1))

# The sanitizer build (see its stage below). A folder configured by an earlier gcc build is made
# again (the compiler of a build folder cannot change).
build_sanitizer() {
    if [ -f "$root/build-asan/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$root/build-asan/CMakeCache.txt"; then
        rm -rf "$root/build-asan"
    fi
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" $(generator "$root/build-asan") -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
        -DTRUNDLE_TESTS=ON -DTRUNDLE_SANITIZE=ON -DTRUNDLE_FUZZ=ON "${unity[@]}" >/dev/null
    cmake --build "$root/build-asan" -j"$jobs"
}

# The everyday check runs the suite with the classic library in the plain build. A whole run runs
# it with each library once: sdl12-compat here, the classic library under the sanitizers below
# (the same cases, with the sanitizers' checks on top), so that every case meets both libraries
# and both compilers without a third run of the suite.
if [ "$quick" -eq 1 ]; then
    stage "Build and tests (classic SDL 1.2)"
else
    stage "Build, and the unit and whole-game tests on sdl12-compat"
fi
# The benchmarks are built with the plain build in a whole run (their smoke run below), not for
# the everyday check.
bench=ON
if [ "$quick" -eq 1 ]; then
    bench=OFF
fi
cmake -S "$root" -B "$root/build" $(generator "$root/build") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRUNDLE_TESTS=ON -DTRUNDLE_BENCH="$bench" \
    "${unity[@]}" >/dev/null
cmake --build "$root/build" -j"$jobs"
# ctest starts the cases it has measured as longest first; a fresh build folder has measured
# nothing yet and takes the times kept in the tree (tests/ctest-costs.txt: the 30 longest cases,
# in seconds, of a run on this two-core machine beside other builds; their order is what counts),
# so that no long case is left running alone at the end.
mkdir -p "$root/build/Testing/Temporary"
if [ ! -f "$root/build/Testing/Temporary/CTestCostData.txt" ]; then
    cp "$root/tests/ctest-costs.txt" "$root/build/Testing/Temporary/CTestCostData.txt"
fi
if [ "$quick" -eq 1 ]; then
    (cd "$root/build" && TRUNDLE_EXPECT_SDL=classic ctest --output-on-failure -j"$ctest_jobs" --timeout 300)
    exit 0
fi
if [ -x "$root/scripts/check_web.sh" ]; then
    start_early page 10 "$root/scripts/web.sh" --build-only
fi
start_early sanitizer 15 build_sanitizer
# SDL 1.2's interface on SDL 2, found before the classic library; a test checks that the library
# the programs run with is this one.
compat_folder="$(dirname "$(dpkg -L libsdl1.2-compat | grep -m 1 '/sdl12-compat/libSDL-1\.2\.so\.0$')")"
LD_LIBRARY_PATH="$compat_folder${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" ldd "$root/build/trundlebeak" \
    | grep -F "$compat_folder/libSDL-1.2.so.0"
(cd "$root/build" && LD_LIBRARY_PATH="$compat_folder${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    TRUNDLE_EXPECT_SDL=compat ctest --output-on-failure -j"$ctest_jobs" --timeout 300)

stage "Sounds, install and Debian package, built twice alike"
# The sounds rendered again byte for byte, their levels, edges and loop joins; cmake --install
# into a scratch prefix, the desktop entry, AppStream metadata and manual page, the .deb from
# cpack, its contents, lintian; with CI=true or TRUNDLE_INSTALL_PACKAGE=1 also a real apt-get
# install and purge. Then a second build of the same sources in another folder must package
# byte-identical files, and neither holds a path of the folders it was built in. The sounds' check
# and the second build run beside the package's checks, which are one-core tools (lintian, dpkg,
# apt-get) most of their time.
start_early sounds 0 "$root/scripts/check_sounds.sh"
start_early reproducible 0 "$root/scripts/check_reproducible.sh" "$root/build"
"$root/scripts/check_package.sh" "$root/build"
for check in sounds reproducible; do
    await_early "$check"
    cat "${early_log[$check]}"
done

# The browser build and its tests in headless Chromium, where the tree has them.
if [ -x "$root/scripts/check_web.sh" ]; then
    stage "Web build and tests in headless Chromium"
    await_early page
    "$root/scripts/check_web.sh"
fi

stage "Score server: its suite against PostgreSQL in a throw-away cluster"
# Its SQLite cases ran in the suites above; the same cases on PostgreSQL run here (pg_virtualenv).
"$root/scripts/check_server.sh" "$root/build"

stage "Build and tests under AddressSanitizer and UndefinedBehaviorSanitizer (classic SDL 1.2; clang, with the fuzzers)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# One clang build serves the sanitizer suite, the sanitized long play and the libFuzzer targets:
# the game's layers carry the sanitizers and libFuzzer's coverage, the fuzz targets link
# libFuzzer's main, the tests and tools only the sanitizers' run time. Assertions on and the
# game's code at -O1, as the sanitizers' authors advise: their checks hold and the suite runs
# several times faster than unoptimised. It was started early (build_sanitizer, after the plain
# build). The longest cases of the plain run start first, so that none of them is left running
# alone at the end.
await_early sanitizer
mkdir -p "$root/build-asan/Testing/Temporary"
cp "$root/build/Testing/Temporary/CTestCostData.txt" "$root/build-asan/Testing/Temporary/" 2>/dev/null || true
(cd "$root/build-asan" && TRUNDLE_EXPECT_SDL=classic ctest --output-on-failure -j"$ctest_jobs" --timeout 600)

stage "Benchmarks (one short run as a smoke test)"
# The benchmark suite (docs/PERFORMANCE.md), built with the plain build, run once briefly: it must
# build and run to the end. No timing is judged here (figures come from a Release build of its
# own, see docs/PERFORMANCE.md). Then the true-speed run for a few seconds in a real window under
# Xvfb (tried up to three times: a display number taken by a server starting elsewhere at the
# same moment makes xvfb-run fail before the game starts).
"$root/build/trundle_bench" --benchmark_min_time=0.01
true_speed_ran=0
for attempt in 1 2 3; do
    if xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/trundle_bench" --true-speed 3; then
        true_speed_ran=1
        break
    fi
    echo "-- true-speed run failed (attempt $attempt)"
done
[ "$true_speed_ran" -eq 1 ]

stage "Fuzzing"
# The fault tests (tests/reliability/) ran above as ctest cases in both builds. Here each libFuzzer
# target (built above with the sanitizers) runs for a bounded time on a scratch copy of its seed
# corpus (any finding fails the run and leaves the input in build-asan/findings/), then the long
# play: 500 games in the plain build (memory growth at most 1 MiB), again under AddressSanitizer
# with LeakSanitizer, and a shorter one under valgrind.
fuzz_seconds="${TRUNDLE_FUZZ_SECONDS:-30}"
# Scratch on a memory file system when there is one: every score save is flushed to the disk
# (fsync), which on a real disk is the slowest step of the score-file fuzzer by far.
fuzz_scratch="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
scratch_folders+=("$fuzz_scratch")
mkdir -p "$root/build-asan/findings"
# One fuzzer runs on one core: they run as many at a time as there are cores.
fuzz() {
    local fuzzer="$1"
    mkdir -p "$fuzz_scratch/$fuzzer/corpus" "$fuzz_scratch/$fuzzer/work"
    cp "$root/fuzz/corpus/$fuzzer/"* "$fuzz_scratch/$fuzzer/corpus/"
    # The game's console chatter is dropped (-close_fd_mask=1); its working folders go to scratch.
    (cd "$fuzz_scratch/$fuzzer/work" && TMPDIR="$fuzz_scratch/$fuzzer/work" "$root/build-asan/$fuzzer" \
        -max_total_time="$fuzz_seconds" -close_fd_mask=1 -print_final_stats=1 \
        -artifact_prefix="$root/build-asan/findings/$fuzzer-" "$fuzz_scratch/$fuzzer/corpus" \
        >"$fuzz_scratch/$fuzzer.log" 2>&1)
}
fuzzers=(high_score_file_fuzzer high_score_draw_fuzzer whole_game_fuzzer replay_file_fuzzer server_request_fuzzer)
for ((first = 0; first < ${#fuzzers[@]}; first += jobs)); do
    batch=("${fuzzers[@]:first:jobs}")
    echo "-- ${batch[*]} for $fuzz_seconds s"
    pids=()
    for fuzzer in "${batch[@]}"; do
        fuzz "$fuzzer" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        fuzzer="${batch[$i]}"
        if ! wait "${pids[$i]}"; then
            kill "${pids[@]}" 2>/dev/null || true
            tail -n 60 "$fuzz_scratch/$fuzzer.log"
            echo "$fuzzer found a fault; the input is in $root/build-asan/findings/" >&2
            exit 1
        fi
        echo "-- $fuzzer"
        grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' \
            "$fuzz_scratch/$fuzzer.log"
    done
done

stage "Long play"
# The plain and the sanitizer long play side by side, each on a core of its own; each one's
# report is printed as it ends.
longplay_log="$(mktemp)"
scratch_folders+=("$longplay_log")
echo "-- 500 games, and 500 more under AddressSanitizer and LeakSanitizer"
"$root/build/trundle_longplay" 500 >"$longplay_log" 2>&1 &
plain_pid=$!
# Without the quarantine freed blocks are reused at once, so the resident memory is the game's.
asan_status=0
ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=0" "$root/build-asan/trundle_longplay" 500 || asan_status=$?
plain_status=0
wait "$plain_pid" || plain_status=$?
echo "-- the plain build's 500 games:"
cat "$longplay_log"
[ "$asan_status" -eq 0 ] && [ "$plain_status" -eq 0 ]
echo "-- long play under valgrind: 20 games"
valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite,indirect --error-exitcode=1 \
    "$root/build/trundle_longplay" 20
