#!/bin/sh
# Renders the game's pictures from their SVG sources in art/ into assets/, copies the game font
# and its licence there, and renders the icon into the hicolor sizes under dist/icons/. The
# results are committed, so playing the game never needs these tools. Running it again gives
# byte-identical files: metadata and timestamps are stripped and the JPEG quality is fixed.
#
#   scripts/render_art.sh
set -eu

cd "$(dirname "$0")/.."
ART=art
OUT=assets
mkdir -p "$OUT"

# rsvg-convert, ImageMagick and the font the SVG texts use (and the game ships).
missing=""
command -v rsvg-convert >/dev/null 2>&1 || missing="$missing librsvg2-bin"
command -v convert >/dev/null 2>&1 || missing="$missing imagemagick"
dpkg -s fonts-quicksand >/dev/null 2>&1 || missing="$missing fonts-quicksand"
if [ -n "$missing" ]; then
    echo "installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get update
    # shellcheck disable=SC2086  # the list is meant to split into package names
    $SUDO apt-get install -y $missing
fi

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Sprites: 32-bit PNG with alpha, nothing but the pixels.
for name in trund trund-idle pebble bee meteor sound-off pad-buttons; do
    rsvg-convert "$ART/$name.svg" -o "$TMP/$name.png"
    convert "$TMP/$name.png" -strip -define png:exclude-chunks=date,time,tIME "PNG32:$OUT/$name.png"
done

# Window-sized pictures: opaque JPEG, full-resolution colour so the small key labels stay sharp.
for name in bg-home bg-game-clouds bg-pause bg-pause-replay bg-game-over bg-newhighscore bg-highscore; do
    rsvg-convert "$ART/$name.svg" -o "$TMP/$name.png"
    convert "$TMP/$name.png" -background white -flatten -strip \
        -sampling-factor 1x1 -quality 92 -interlace none "JPEG:$OUT/$name.jpg"
done

# The icon at the hicolor theme's fixed sizes, named by the game's application id; the SVG itself is
# installed as the scalable one. 32-bit PNG with alpha, like the sprites.
ICON_ID=io.github.trundlebeak.Trundlebeak
for size in 16 32 48 64 128 256; do
    dir="dist/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$ART/icon.svg" -o "$TMP/icon-$size.png"
    convert "$TMP/icon-$size.png" -strip -define png:exclude-chunks=date,time,tIME "PNG32:$dir/$ICON_ID.png"
done
# The window's icon, which the game loads from its data folder: the 32-pixel one, the same bytes.
cp "dist/icons/hicolor/32x32/apps/$ICON_ID.png" "$OUT/icon.png"

# The game font: Quicksand Bold, copied unchanged, with its licence (SIL Open Font License 1.1).
FONT=$(dpkg -L fonts-quicksand | grep '/Quicksand-Bold\.ttf$' | head -n 1)
cp "$FONT" "$OUT/smileymonster.ttf"
{
    echo "assets/smileymonster.ttf is Quicksand Bold, copied unchanged from Debian's fonts-quicksand package."
    echo
    # the font's own stanza of the package's copyright file, without the Debian packaging part
    awk '/^Files: \*$/ { on = 1 } on && /^Files: / && !/^Files: \*$/ { exit } on' \
        /usr/share/doc/fonts-quicksand/copyright | sed -e 's/^ \.$//' -e 's/^ //'
} >"$OUT/smileymonster-LICENSE.txt"

echo "rendered into $OUT/ and dist/icons/"
