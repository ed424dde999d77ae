#!/usr/bin/env bash
# Builds El Trundlebeak and runs every test (installing what is missing): the unit and whole-game
# tests, the real-window tests under Xvfb, the check of the sounds, the install and the Debian
# package, the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer, a short run
# of the benchmarks, then fuzzing and long play. Safe to run again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs="$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== Build and tests"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRUNDLE_TESTS=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs" --timeout 300)

echo "== Sounds: rendered again byte for byte, levels, edges and loop joins"
"$root/scripts/check_sounds.sh"
echo "== Install and Debian package"
# cmake --install into a scratch prefix, the desktop entry, AppStream metadata and manual page,
# the .deb from cpack, its contents, lintian; as root also a real apt-get install and purge.
"$root/scripts/check_package.sh" "$root/build"

echo "== Build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTRUNDLE_TESTS=ON -DTRUNDLE_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== Benchmarks (one short run as a smoke test)"
# The benchmark suite (docs/PERFORMANCE.md) in a Release build of its own, run once briefly: it
# must build and run to the end. No timing is judged here. Then the true-speed run for a few
# seconds in a real window under Xvfb (tried up to three times: a display number taken by a
# server starting elsewhere at the same moment makes xvfb-run fail before the game starts).
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DTRUNDLE_BENCH=ON -DTRUNDLE_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$jobs" --target trundle_bench
"$root/build-bench/trundle_bench" --benchmark_min_time=0.01
true_speed_ran=0
for attempt in 1 2 3; do
    if xvfb-run -a -s "-screen 0 1024x768x24" "$root/build-bench/trundle_bench" --true-speed 3; then
        true_speed_ran=1
        break
    fi
    echo "-- true-speed run failed (attempt $attempt)"
done
[ "$true_speed_ran" -eq 1 ]

echo "== Fuzzing, faults and long play"
# The fault tests (tests/reliability/) ran above as ctest cases in both builds. Here each libFuzzer
# target runs for a bounded time on a scratch copy of its seed corpus (any finding fails the run
# and leaves the input in build-fuzz/findings/), then the long play: 500 games in the plain build
# (memory growth at most 1 MiB), again under AddressSanitizer with LeakSanitizer, and a shorter
# one under valgrind.
fuzz_seconds="${TRUNDLE_FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DTRUNDLE_FUZZ=ON -DTRUNDLE_TESTS=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
# Scratch on a memory file system when there is one: every score save is flushed to the disk
# (fsync), which on a real disk is the slowest step of the score-file fuzzer by far.
fuzz_scratch="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$fuzz_scratch"' EXIT
mkdir -p "$root/build-fuzz/findings"
for fuzzer in high_score_file_fuzzer high_score_draw_fuzzer whole_game_fuzzer replay_file_fuzzer; do
    echo "-- $fuzzer for $fuzz_seconds s"
    mkdir -p "$fuzz_scratch/$fuzzer"
    cp "$root/fuzz/corpus/$fuzzer/"* "$fuzz_scratch/$fuzzer/"
    # The game's console chatter is dropped (-close_fd_mask=1); its working folders go to scratch.
    if ! (cd "$fuzz_scratch" && TMPDIR="$fuzz_scratch" "$root/build-fuzz/$fuzzer" \
            -max_total_time="$fuzz_seconds" -close_fd_mask=1 -print_final_stats=1 \
            -artifact_prefix="$root/build-fuzz/findings/$fuzzer-" "$fuzz_scratch/$fuzzer" \
            >"$fuzz_scratch/$fuzzer.log" 2>&1); then
        tail -n 60 "$fuzz_scratch/$fuzzer.log"
        echo "$fuzzer found a fault; the input is in $root/build-fuzz/findings/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' \
        "$fuzz_scratch/$fuzzer.log"
done

echo "-- long play: 500 games"
"$root/build/trundle_longplay" 500
echo "-- long play under AddressSanitizer and LeakSanitizer: 500 games"
# Without the quarantine freed blocks are reused at once, so the resident memory is the game's.
ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=0" "$root/build-asan/trundle_longplay" 500
echo "-- long play under valgrind: 20 games"
valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite,indirect --error-exitcode=1 \
    "$root/build/trundle_longplay" 20
