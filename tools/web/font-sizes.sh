#!/usr/bin/env bash
# Lists the font sizes (points) the game draws text at, one a line, for the web page's glyph
# sheets: read from the game's sources, so that a size cannot be missed. Run by the web build.
# Usage: font-sizes.sh SOURCE_DIR OUT_FILE
set -euo pipefail
source_dir=$1
out=$2

# The sizes in points the game draws text at, read from its sources so that none can be missed:
# every call of DataFont names its size as a number or as a constant declared with one
# ("constexpr int TitleFontSize = 24;"). A call whose size cannot be told this way stops the
# build, since the page would draw that text as nothing.
font_sizes=()
sources=("$source_dir/engine" "$source_dir/objects" "$source_dir/scores" "$source_dir/game")
while IFS= read -r call; do
    argument=${call#DataFont(}
    argument=${argument%)}
    if [[ $argument =~ ^[[:space:]]*(const[[:space:]]+)?int[[:space:]] ]]; then
        continue  # the declaration and the definition
    fi
    argument=$(echo "$argument" | tr -d '[:space:]')
    argument=${argument##*::}
    if [[ $argument =~ ^[0-9]+$ ]]; then
        font_sizes+=("$argument")
    elif [[ $argument =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]]; then
        values=$(grep -rhoE --include='*.cpp' --include='*.h' "\b$argument\s*=\s*[0-9]+\s*;" "${sources[@]}" |
                 grep -oE '[0-9]+' | sort -u)
        if [ "$(echo "$values" | grep -c .)" -ne 1 ]; then
            echo "font-sizes: the font size $argument is not one number in the sources (${values:-none}):" \
                 "the page would draw its text as nothing" >&2
            exit 1
        fi
        font_sizes+=("$values")
    else
        echo "font-sizes: cannot tell the font size of \"$call\": name it by a constant" \
             "(constexpr int NameFontSize = N;) so that the page gets its glyphs" >&2
        exit 1
    fi
done < <(grep -rhoE --include='*.cpp' --include='*.h' 'DataFont\([^)]*\)' "${sources[@]}" | sort -u)
if [ ${#font_sizes[@]} -eq 0 ]; then
    echo "font-sizes: no font size found in the sources (no call of DataFont)" >&2
    exit 1
fi
printf '%s\n' "${font_sizes[@]}" | sort -nu >"$out.new"
# Rewritten only when the sizes change, so that the page's data is made again only then.
if cmp -s "$out.new" "$out"; then rm "$out.new"; else mv "$out.new" "$out"; fi
