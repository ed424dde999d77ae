#!/usr/bin/env bash
# Renders the game's sounds from their sources in art/sounds/ into assets/sounds/: our own
# synthesiser (art/sounds/synth.cpp, compiled here with g++) turns each NAME.sound into a 44.1 kHz
# stereo 16-bit WAV, and oggenc encodes it as NAME.ogg unless its source says "format wav". The
# results are committed, so playing the game never needs these tools. Running it again gives
# byte-identical files: the synthesiser uses no dither and seeded noise, the Ogg stream has a fixed
# serial number, and nothing records a date.
#
#   scripts/render_sounds.sh [OUT_DIR [PCM_DIR]]
#
# OUT_DIR defaults to assets/sounds; PCM_DIR, when given, keeps every sound's WAV before encoding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"
install_missing_packages build-essential vorbis-tools

out="${1:-$root/assets/sounds}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pcm="${2:-$work/pcm}"
mkdir -p "$out" "$pcm"

g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror \
    "$root/art/sounds/synth.cpp" -o "$work/synth"

for source in "$root"/art/sounds/*.sound; do
    name="$(basename "$source" .sound)"
    format="$(sed -n 's/^format[[:space:]]\{1,\}\([a-z]*\).*/\1/p' "$source")"
    "$work/synth" "$source" "$pcm/$name.wav"
    case "$format" in
        wav) cp "$pcm/$name.wav" "$out/$name.wav" ;;
        ogg) oggenc --quiet --quality 4 --serial 1 -o "$out/$name.ogg" "$pcm/$name.wav" ;;
        *) echo "$source: needs a line 'format wav' or 'format ogg'" >&2; exit 1 ;;
    esac
done
echo "rendered into $out/"
