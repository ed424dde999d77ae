#!/usr/bin/env bash
# Checks the game's sounds in assets/sounds/: the render script makes every file again byte for
# byte from its source, and each file, decoded, is 44.1 kHz stereo, peaks at most -1 dBFS, has
# its level within its window, and either starts and ends in near silence (effects) or joins its
# end to its start without a step and as many frames as its source (loops). Then it makes sure the
# meter does fail: on a louder copy, a copy cut after its start, and a loop cut short. Last, the
# mix: two kept games watched with every sound on SDL's disk driver (the test GameMix, from the
# tests built in build/ or in $TRUNDLE_BUILD), whose whole streams sox measures: no sample may
# reach -1 dBFS.
# Exit status 0 when all is well, 1 after printing a FAIL line for each fault.
#
#   scripts/check_sounds.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"
install_missing_packages build-essential vorbis-tools sox

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
faults=0
fail() {
    echo "FAIL $*"
    faults=$((faults + 1))
}

# Every sound the game plays: its kind and the window its RMS must lie in (dBFS). Effects sit
# around -14, the ones heard all the time (the jump, typing, clicks, the bee) a few dB under, the
# music around -20 so that it never masks an effect.
sounds=(
    "jump                 effect -22 -15"
    "super-jump           effect -18 -10"
    "super-jump-armed     effect -18 -10"
    "super-jump-available effect -18 -10"
    "level-up             effect -18 -10"
    "bee-buzz             loop   -24 -16"
    "sting                effect -18 -10"
    "fall                 effect -18 -10"
    "game-over            effect -18 -10"
    "new-best             effect -18 -10"
    "type-tick            effect -22 -15"
    "saved                effect -18 -10"
    "click                effect -22 -15"
    "music-calm           loop   -23 -17"
    "music-play           loop   -23 -17"
)

echo "-- rendering again and comparing with assets/sounds/"
"$root/scripts/render_sounds.sh" "$work/rendered" "$work/pcm" >/dev/null
committed="$(ls "$root/assets/sounds" 2>/dev/null || true)"
rendered="$(ls "$work/rendered")"
if [ "$committed" != "$rendered" ]; then
    fail "assets/sounds/ holds [$(echo $committed)] but the sources render [$(echo $rendered)]"
fi
for file in $rendered; do
    if [ -f "$root/assets/sounds/$file" ] && ! cmp -s "$work/rendered/$file" "$root/assets/sounds/$file"; then
        fail "assets/sounds/$file differs from what its source renders"
    fi
done

echo "-- measuring each file"
g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror \
    "$root/art/sounds/soundmeter.cpp" -o "$work/soundmeter"
mkdir -p "$work/decoded"
measured=""
for entry in "${sounds[@]}"; do
    read -r name kind low high <<<"$entry"
    measured="$measured $name"
    files=("$root"/assets/sounds/"$name".ogg "$root"/assets/sounds/"$name".wav)
    present=()
    for file in "${files[@]}"; do
        if [ -f "$file" ]; then present+=("$file"); fi
    done
    if [ ${#present[@]} -ne 1 ]; then
        fail "assets/sounds/ must hold exactly one of $name.ogg and $name.wav"
        continue
    fi
    decoded="$work/decoded/$name.wav"
    case "${present[0]}" in
        *.ogg) if ! oggdec --quiet -o "$decoded" "${present[0]}"; then fail "$name.ogg does not decode"; continue; fi ;;
        *.wav) cp "${present[0]}" "$decoded" ;;
    esac
    if ! "$work/soundmeter" "$decoded" --rms "$low" "$high" "--$kind" --frames-of "$work/pcm/$name.wav" \
        | sed "s|$decoded|${present[0]##*/}|"; then
        fail "$name is out of bounds (above)"
    fi
done
for file in $rendered; do
    case " $measured " in
        *" ${file%.*} "*) ;;
        *) fail "assets/sounds/$file is not measured: add it to the table in this script" ;;
    esac
done

echo "-- the meter rejects faulty copies"
# Each copy must fail (exit status 1); a meter that passes them would pass anything.
expect_rejected() {
    local what="$1"
    shift
    local status=0
    "$work/soundmeter" "$@" >/dev/null || status=$?
    if [ "$status" -ne 1 ]; then
        fail "the meter let through $what"
    fi
}
# The copies are made from the freshly rendered sounds, so this runs whatever assets/ holds.
sox -V1 "$work/pcm/level-up.wav" "$work/loud.wav" gain 3
expect_rejected "a copy 3 dB louder" "$work/loud.wav"
sox -V1 "$work/pcm/jump.wav" "$work/cut-start.wav" trim 0.02
expect_rejected "a copy that starts 20 ms into the sound" "$work/cut-start.wav" --effect
sox -V1 "$work/pcm/bee-buzz.wav" "$work/cut-loop.wav" trim 0 -55s
expect_rejected "a loop cut 55 frames short" "$work/cut-loop.wav" --loop

echo "-- the mix of two long games, every sound on SDL's disk driver"
tests="${TRUNDLE_BUILD:-$root/build}/trundle_tests"
if [ ! -x "$tests" ]; then
    fail "$tests is missing: build the tests (cmake --build build --target trundle_tests) or set TRUNDLE_BUILD"
else
    mkdir -p "$work/mix"
    if ! TRUNDLE_MIX_FOLDER="$work/mix" SDL_VIDEODRIVER=dummy "$tests" \
        --gtest_filter='GameMix.WatchedGamesWithEverySoundNeverReachMinusOneDbfs' >"$work/mix.log" 2>&1; then
        cat "$work/mix.log"
        fail "the mix test failed (above)"
    fi
    for raw in "$work"/mix/*.raw; do
        [ -f "$raw" ] || { fail "the mix test kept no stream"; break; }
        # The overall column of sox's stats: the peak and the RMS level of both speakers together.
        read -r peak rms < <(sox -V1 -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n stats 2>&1 |
            awk '/^Pk lev dB/ {p = $4} /^RMS lev dB/ {r = $4} END {print p, r}')
        echo "$(basename "$raw" .raw): peak $peak dBFS, RMS $rms dBFS"
        if ! awk -v p="$peak" 'BEGIN { exit !(p != "" && p < -1.0) }'; then
            fail "the mix of $(basename "$raw" .raw) reaches -1 dBFS (peak $peak dBFS)"
        fi
    done
fi

if [ "$faults" -ne 0 ]; then
    echo "$faults of the checks above failed"
    exit 1
fi
echo "sounds: all good"
