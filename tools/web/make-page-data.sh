#!/usr/bin/env bash
# Makes the web page's data folder: the game's data with every JPEG as the desktop decodes it, the
# font's glyph sheets and the committed replays. Run by the web build (cmake/Web.cmake).
# Usage: make-page-data.sh SOURCE_DIR TOOLS_DIR FONT_SIZES_FILE OUT_DIR
set -euo pipefail
source_dir=$1
tools=$2
sizes_file=$3
out=$4
# The sizes in points the game draws text at, one a line (tools/web/font-sizes.sh made them from
# the game's sources).
mapfile -t font_sizes <"$sizes_file"
if [ ${#font_sizes[@]} -eq 0 ]; then
    echo "make-page-data: no font size in $sizes_file" >&2
    exit 1
fi
echo "make-page-data: glyph sheets at ${font_sizes[*]} points"

mkdir -p "$tools"
# The tool runs on the build machine, with its own compiler and SDL (not Emscripten's).
# Built again whenever one of its sources is newer, the sheet's header included (its format).
stale=false
for part in tools/web/WebAssets.cpp engine/platform/web/GlyphSheet.cpp engine/platform/web/GlyphSheet.h; do
    if [ "$source_dir/$part" -nt "$tools/web_assets" ]; then stale=true; fi
done
if [ ! -x "$tools/web_assets" ] || $stale; then
    env -u CC -u CXX -u CFLAGS -u CXXFLAGS -u LDFLAGS g++ -std=c++17 -O2 -Wall -Wextra -I"$source_dir" \
        -o "$tools/web_assets" "$source_dir/tools/web/WebAssets.cpp" "$source_dir/engine/platform/web/GlyphSheet.cpp" \
        $(pkg-config --cflags --libs sdl SDL_image SDL_ttf libpng)
fi

rm -rf "$out"
share="$out/share/trundlebeak"
mkdir -p "$share/sounds" "$out/replays" "$out/glyphs"
for file in "$source_dir"/assets/*; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    case "$name" in
        high_scores.txt) ;;  # a player's table in the source tree is no part of the page
        *.jpg|*.jpeg) SDL_VIDEODRIVER=dummy "$tools/web_assets" picture "$file" "$share/$name" ;;
        *) cp "$file" "$share/$name" ;;
    esac
done
cp "$source_dir"/assets/sounds/* "$share/sounds/"
cp "$source_dir"/tests/game/fixtures/replays/*.replay "$out/replays/"
for size in "${font_sizes[@]}"; do
    sheets=$(find "$out/glyphs" -type f | wc -l)
    SDL_VIDEODRIVER=dummy "$tools/web_assets" glyphs "$source_dir/assets/smileymonster.ttf" "$size" "$out/glyphs"
    if [ "$(find "$out/glyphs" -type f | wc -l)" -le "$sheets" ]; then
        echo "make-page-data: no glyph sheet was made at $size points" >&2
        exit 1
    fi
done
touch "$out/stamp"
