#!/usr/bin/env bash
# Runs the real game under Xvfb, drives it with real key presses and saves screenshots of the
# menu, play, pause, game over (with the name being typed) and the high-score table into
# docs/screenshots/. Works in a temporary folder with a copy of assets/ (never the repository's
# high-score file). Usage: scripts/screenshots.sh [build folder, default build]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" xvfb xdotool imagemagick x11-utils

build="$(realpath -m "${1:-$root/build}")"  # absolute: the game starts from another folder
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target trundlebeak -j"$(nproc)" >/dev/null

work="$(mktemp -d)"
out="$root/docs/screenshots"
mkdir -p "$out" "$work/assets"
cp "$root"/assets/*.png "$root"/assets/*.jpg "$root"/assets/*.ttf "$work/assets/"
cp -r "$root/assets/sounds" "$work/assets/"
# Silent, and with settings of its own: the player's sound choice is neither read nor changed.
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"
# A table with a few earlier games, so that the high-score screen has something to show.
printf 'pebblehopper\n2431\nskyward\n1870\nbeakster\n1204\nnovice\n356\n' > "$work/assets/high_scores.txt"

display=":$((200 + RANDOM % 500))"
# At least 960 rows: on a smaller screen the game's first start opens in full screen.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

# The copy is the game's data folder: a program in a build folder would otherwise take the
# source tree's assets/ and its score file.
(cd "$work" && exec "$build/trundlebeak" --data-dir "$work/assets" >"$work/game.log" 2>&1) &
game=$!
window=""
for _ in $(seq 100); do
    window="$(xdotool search --name '^El Trundlebeak$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "the game's window did not appear:" >&2; cat "$work/game.log" >&2; exit 1; }

shot() { import -window root -crop 450x640+0+0 +repage "$out/$1.png"; }
key() { xdotool key --window "$window" "$@"; }
# The colour of one pixel of the window, as six hexadecimal digits.
pixel() {
    import -window root -crop 1x1+"$1"+"$2" +repage -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-F]\{6\}' | head -n 1
}

sleep 1
shot menu
key Return
sleep 2.5
shot play
key p
sleep 0.5
shot pause
key p
# Steer hard one way and then the other until the hero misses its pebbles and the game ends
# (the game-over screen has no dark status bar at the top).
for round in $(seq 120); do
    if [ "$((round % 8))" -lt 4 ]; then arrow=Right; else arrow=Left; fi
    xdotool keydown --window "$window" "$arrow"; sleep 0.5; xdotool keyup --window "$window" "$arrow"
    [ "$(pixel 5 5)" != "#1A2F36" ] && break
done
sleep 0.5
key c
sleep 0.2
key BackSpace BackSpace BackSpace BackSpace BackSpace
key s k y h o p p e r
sleep 0.5
shot game-over
key Return
key h
sleep 1
shot high-scores
key q
wait "$game" || true
game=""

# The options screen and the pad's hints: no pad is at hand here, so the test that plays a round
# with pushed pad events saves its frames on the way (TRUNDLE_SCREENSHOTS), made PNG here.
cmake --build "$build" --target trundle_tests -j"$(nproc)" >/dev/null
frames="$work/frames"
mkdir -p "$frames"
(cd "$build" && SDL_VIDEODRIVER=dummy TRUNDLE_SCREENSHOTS="$frames" \
    ./trundle_tests --gtest_filter='PadOrKeyboard/WholeRoundAlone.*:OptionsScreen.*' >/dev/null)
for name in options options-pad menu-pad pause-pad name-picker-pad game-over-pad high-scores-pad; do
    convert "$frames/$name.bmp" -strip "PNG24:$out/$name.png"
done
echo "Screenshots in $out"
