#!/usr/bin/env bash
# Checks that the Debian package does not depend on where it was built: the sources of this tree
# (its tracked files and new ones not ignored, as they are now) are copied into a scratch folder of
# another name and built there without tests; both builds' packages are unpacked and must hold
# the same files, byte for byte, with the same names, modes and owners; and no packaged file may
# hold the path of either source or build folder.
#
#   scripts/check_reproducible.sh [BUILD_DIR]     (default: build/ of this repository, already built)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The second tree: the same sources under another name, built in a folder of another name.
other="$scratch/elsewhere-$$/trundlebeak-copy"
mkdir -p "$other"
(cd "$root" && git ls-files -z --cached --others --exclude-standard \
    | xargs -0 -I{} sh -c 'test ! -e "$1" || printf "%s\0" "$1"' _ {} \
    | tar --null -T - -cf -) | tar -xf - -C "$other"
# Built as the first was: by the same generator, file by file or in batches (a unity build, which
# changes the code's layout).
cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
as_first=(-G "$(cache_value CMAKE_GENERATOR)")
for variable in CMAKE_UNITY_BUILD CMAKE_UNITY_BUILD_BATCH_SIZE; do
    value="$(cache_value "$variable")"
    if [ -n "$value" ]; then
        as_first+=("-D$variable=$value")
    fi
done
cmake -S "$other" -B "$other/out-of-tree-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRUNDLE_TESTS=OFF \
    "${as_first[@]}" >/dev/null
cmake --build "$other/out-of-tree-build" --target trundlebeak -j"$(nproc)" >"$scratch/build.log" 2>&1 \
    || { tail -n 40 "$scratch/build.log" >&2; fail "the second build failed"; exit 1; }

# Both packages, made the same way, unpacked.
package() {
    local from="$1" name="$2"
    (cd "$scratch" && cpack --config "$from/CPackConfig.cmake" -G DEB -B "$scratch/$name" \
        >"$scratch/$name.log" 2>&1) || { cat "$scratch/$name.log" >&2; fail "cpack in $from failed"; exit 1; }
    local deb
    deb="$(ls "$scratch/$name"/*.deb)"
    dpkg -x "$deb" "$scratch/$name-root"
    # Names, modes, owners and sizes of every entry, without the dates.
    dpkg-deb -c "$deb" | awk '{ print $1, $2, $3, $6 }' >"$scratch/$name.listing"
    dpkg-deb -f "$deb" >"$scratch/$name.control"
}
package "$build" first
package "$other/out-of-tree-build" second

if diff -r "$scratch/first-root" "$scratch/second-root" >"$scratch/files.diff"; then
    echo "ok: both packages hold byte-identical files ($(find "$scratch/first-root" -type f | wc -l) files)"
else
    fail "the two packages' files differ:"
    cat "$scratch/files.diff" >&2
fi
diff "$scratch/first.listing" "$scratch/second.listing" >&2 \
    || fail "the two packages list their files differently (names, modes, owners or sizes)"
diff "$scratch/first.control" "$scratch/second.control" >&2 \
    || fail "the two packages' control fields differ"
for folder in "$root" "$build" "$other" "$scratch"; do
    found="$(grep -rlaF "$folder" "$scratch/first-root" "$scratch/second-root" || true)"
    [ -z "$found" ] || fail "packaged files hold the path $folder: $found"
done
if [ -n "$(find "$scratch/first-root" -mindepth 1 -type d -empty)" ]; then
    fail "the package holds empty folders: $(find "$scratch/first-root" -mindepth 1 -type d -empty)"
fi

if [ "$failures" -gt 0 ]; then
    echo "check_reproducible: $failures failure(s)" >&2
    exit 1
fi
echo "check_reproducible: the package is the same from another folder, and names none"
