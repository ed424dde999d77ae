#!/usr/bin/env bash
# Builds El Trundlebeak and runs every test (installing what is missing): the unit and whole-game
# tests, the real-window tests under Xvfb, and the same tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Safe to run again.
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

echo "== Build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTRUNDLE_TESTS=ON -DTRUNDLE_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== Fuzzing, faults and long play"
# The fault tests (tests/reliability/) ran above as ctest cases in both builds. Here each libFuzzer
# target runs for a bounded time on a scratch copy of its seed corpus (any finding fails the run
# and leaves the input in build-fuzz/findings/), then the long play: 500 games in the plain build
# (memory growth at most 1 MiB), again under AddressSanitizer with LeakSanitizer, and a shorter
# one under valgrind.
fuzz_seconds="${TRUNDLE_FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DTRUNDLE_FUZZ=ON -DTRUNDLE_TESTS=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
fuzz_scratch="$(mktemp -d)"
trap 'rm -rf "$fuzz_scratch"' EXIT
mkdir -p "$root/build-fuzz/findings"
for fuzzer in high_score_file_fuzzer whole_game_fuzzer; do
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
