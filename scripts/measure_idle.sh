#!/usr/bin/env bash
# Measures what the game costs the machine, in each state, for two builds side by side: the tree
# as it is and an earlier commit. Under Xvfb, for SECONDS per state (menu, play, paused, game over,
# high scores): CPU time of the game and of the X server per second of wall time, and window
# updates per second (counted by bench/shim/UpdateCounter.cpp, preloaded into the game). Then the
# true speed of each build (60 s of play) and the key latency of the tree as it is.
#
# Usage: scripts/measure_idle.sh BEFORE_COMMIT [SECONDS]   (default 30 s per state)
# Needs what scripts/test.sh installs. Takes about 12 minutes with 30 s per state. Prints tables
# for docs/PERFORMANCE.md. Works in a temporary folder; the repository is only read.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
before="${1:?usage: $0 BEFORE_COMMIT [SECONDS]}"
seconds="${2:-30}"
jobs="$(nproc)"
hz="$(getconf CLK_TCK)"

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    git -C "$root" worktree remove --force "$work/before-src" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

build() {  # build SOURCE_DIR BUILD_DIR
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DTRUNDLE_BENCH=ON -DTRUNDLE_TESTS=OFF >/dev/null
    cmake --build "$2" -j"$jobs" --target trundlebeak trundle_bench >/dev/null
}

echo "== Building the tree as it is and $before"
build "$root" "$work/after-build"
git -C "$root" worktree add --detach "$work/before-src" "$before" >/dev/null 2>&1
build "$work/before-src" "$work/before-build"
g++ -O2 -shared -fPIC $(pkg-config --cflags sdl) -o "$work/libupdatecounter.so" \
    "$root/bench/shim/UpdateCounter.cpp" -ldl

cpu_ticks() {  # utime + stime of a process, in clock ticks
    awk '{print $14 + $15}' "/proc/$1/stat"
}
count_of() {  # the 64-bit count in the counter file
    od -An -t u8 -N 8 "$1" | tr -d ' '
}

display=":$((200 + RANDOM % 300))"
# At least 960 rows: on a smaller screen the game's first start opens in full screen.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
unset SDL_VIDEODRIVER

# One window of measurement: prints "state game-cpu% x-cpu% updates/s".
measure() {  # measure NAME COUNTER_FILE
    local g0 x0 u0 t0 g1 x1 u1 t1
    g0=$(cpu_ticks "$game_pid"); x0=$(cpu_ticks "$xvfb_pid"); u0=$(count_of "$2"); t0=$(date +%s.%N)
    sleep "$seconds"
    g1=$(cpu_ticks "$game_pid"); x1=$(cpu_ticks "$xvfb_pid"); u1=$(count_of "$2"); t1=$(date +%s.%N)
    awk -v n="$1" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v u=$((u1 - u0)) -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        'BEGIN { w = t1 - t0; printf "| %s | %.1f %% | %.1f %% | %.1f |\n", n, 100 * g / hz / w, 100 * x / hz / w, u / w }'
}

run_states() {  # run_states LABEL BUILD_DIR
    local play="$work/play-$1"
    mkdir -p "$play/build" "$play/assets"
    cp "$2/trundlebeak" "$play/build/"
    cp -r "$root/assets/." "$play/assets/"
    rm -f "$play/assets/high_scores.txt"
    local counter="$play/updates"
    (cd "$play" && TRUNDLE_UPDATE_COUNTER="$counter" LD_PRELOAD="$work/libupdatecounter.so" \
        HOME="$play" XDG_DATA_HOME="$play/data" XDG_CONFIG_HOME="$play/config" \
        exec "$play/build/trundlebeak" >/dev/null 2>&1) &
    game_pid=$!
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name "^El Trundlebeak$" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the $1 game opened no window" >&2; exit 1; }
    key() { xdotool key --window "$window" "$@" 2>/dev/null; sleep 1; }
    echo
    echo "$1:"
    echo "| state | game CPU | X server CPU | window updates per second |"
    echo "| --- | ---: | ---: | ---: |"
    sleep 2
    measure menu "$counter"
    key Return
    measure play "$counter"
    key p
    measure paused "$counter"
    key p
    # Sideways off the pebbles until the hero falls: the status bar (#1A2F36 across the top rows)
    # is gone once the game-over screen shows.
    xdotool keydown --window "$window" Right 2>/dev/null
    for _ in $(seq 240); do
        sleep 0.5
        pixel=$(import -window "$window" -crop 1x1+5+5 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1)
        [ -n "$pixel" ] && [ "$pixel" != "#1A2F36" ] && break
    done
    xdotool keyup --window "$window" Right 2>/dev/null
    sleep 1
    measure "game over" "$counter"
    key h
    measure "high scores" "$counter"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}

run_states "before ($before)" "$work/before-build"
run_states "now ($(git -C "$root" rev-parse --short HEAD))" "$work/after-build"

echo
echo "== True speed, 60 s of play each"
echo "-- before ($before)"
"$work/before-build/trundle_bench" --true-speed 60
echo "-- now"
"$work/after-build/trundle_bench" --true-speed 60
echo
echo "== Key latency, now"
"$work/after-build/trundle_bench" --key-latency 30
