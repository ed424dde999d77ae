#!/usr/bin/env bash
# Checks the installation and the Debian package of a built tree: installs into a temporary prefix
# with `cmake --install` and checks every file, validates the desktop entry, the AppStream metadata
# and the manual page, builds the .deb with CPack, checks its fields and contents, unpacks it with
# dpkg -x and checks that tree, and runs lintian (any error fails; so does a warning that
# docs/PACKAGING.md does not list). Installed trees must hold no empty folder and the program no
# path of the source or build folder. Asked to (CI=true, as CI runs it, or TRUNDLE_INSTALL_PACKAGE=1)
# it also installs the package into this machine with apt-get (as root, or through sudo), checks
# what dpkg recorded, and purges it again with whatever that install pulled in.
# Works in a scratch folder; the repository and its build folder are only read.
#
#   scripts/check_package.sh [BUILD_DIR]     (default: build/ of this repository, already built)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

app_id="io.github.trundlebeak.Trundlebeak"
icon_sizes=(16 32 48 64 128 256)
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
deb_name="trundlebeak_${version}_${arch}.deb"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}

# Game data the data folder must hold: every tracked file of assets/ (pictures, font, its licence
# and, once there, sounds/), never the score file.
game_data_files() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files assets
    else
        (cd "$root" && find assets -type f ! -name 'high_scores.txt*')
    fi | sed 's|^assets/||' | sort
}

# Every file an install must hold, relative to its prefix; $1 is the program's folder.
expected_files() {
    local bindir="$1" size
    echo "$bindir/trundlebeak"
    echo "share/applications/$app_id.desktop"
    for size in "${icon_sizes[@]}"; do
        echo "share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    done
    echo "share/icons/hicolor/scalable/apps/$app_id.svg"
    echo "share/metainfo/$app_id.metainfo.xml"
    echo "share/man/man6/trundlebeak.6.gz"
    echo "share/doc/trundlebeak/copyright"
    echo "share/doc/trundlebeak/changelog.gz"
    game_data_files | sed 's|^|share/trundlebeak/|'
}

# Checks an installed tree: $1 its prefix, $2 the program's folder in it, $3 a name for messages.
check_tree() {
    local prefix="$1" bindir="$2" what="$3" file size
    local found="$scratch/found.txt" expected="$scratch/expected.txt"
    (cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$found"
    expected_files "$bindir" | sort >"$expected"
    if diff -u "$expected" "$found" >"$scratch/tree.diff"; then
        pass "$what: every file where it should be, nothing else ($(wc -l <"$found") files)"
    else
        fail "$what: the installed files differ from the expected list (- missing, + unexpected):"
        sed -n '3,$p' "$scratch/tree.diff" >&2
    fi
    if [ -n "$(find "$prefix" -name 'high_scores.txt*')" ]; then
        fail "$what: a score file was installed: $(find "$prefix" -name 'high_scores.txt*')"
    fi
    local empty
    empty="$(cd "$prefix" && find . -mindepth 1 -type d -empty | sed 's|^\./||')"
    [ -z "$empty" ] || fail "$what: empty folders installed: ${empty//$'\n'/ }"
    # The program finds its data from its own place: no folder of the machine that built it.
    if [ -f "$prefix/$bindir/trundlebeak" ]; then
        local folder
        for folder in "$root" "$build"; do
            if grep -qaF "$folder" "$prefix/$bindir/trundlebeak"; then
                fail "$what: $bindir/trundlebeak holds the path $folder"
            fi
        done
    fi

    [ -x "$prefix/$bindir/trundlebeak" ] || fail "$what: $bindir/trundlebeak is not executable"
    while read -r file; do
        [ -f "$prefix/share/trundlebeak/$file" ] || continue
        cmp -s "$root/assets/$file" "$prefix/share/trundlebeak/$file" \
            || fail "$what: share/trundlebeak/$file differs from assets/$file"
    done < <(game_data_files)
    cmp -s "$root/art/icon.svg" "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
        || fail "$what: the scalable icon is not art/icon.svg"
    for size in "${icon_sizes[@]}"; do
        file="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        [ -f "$file" ] || continue
        [ "$(identify -format '%w %h %[channels]' "$file")" = "$size $size srgba" ] \
            || fail "$what: $file is not a ${size} x ${size} picture with alpha: $(identify "$file")"
    done

    local desktop="$prefix/share/applications/$app_id.desktop"
    local metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
    local man="$prefix/share/man/man6/trundlebeak.6.gz"
    if [ -f "$desktop" ]; then
        if desktop-file-validate "$desktop"; then
            pass "$what: desktop-file-validate"
        else
            fail "$what: desktop-file-validate"
        fi
        grep -qx 'Categories=Game;ArcadeGame;' "$desktop" \
            || fail "$what: desktop entry categories are not Game;ArcadeGame;"
        grep -qx "Icon=$app_id" "$desktop" || fail "$what: desktop entry icon is not $app_id"
        grep -qx 'Exec=trundlebeak' "$desktop" || fail "$what: desktop entry does not start trundlebeak"
    fi
    if [ -f "$metainfo" ]; then
        if appstreamcli validate --no-net "$metainfo"; then
            pass "$what: appstreamcli validate --no-net"
        else
            fail "$what: appstreamcli validate --no-net"
        fi
        grep -q "<id>$app_id</id>" "$metainfo" || fail "$what: metainfo id is not $app_id"
        grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
            || fail "$what: metainfo does not launch $app_id.desktop"
        # The newest release named first must be the version being installed.
        [ "$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)" = "$version" ] \
            || fail "$what: the metainfo's newest release is not $version"
        # Each of the desktop's screenshots (docs/screenshots/, the page's apart in page/) is named,
        # and nothing else.
        diff <(find "$root/docs/screenshots" -maxdepth 1 -name '*.png' -printf '%f\n' | sort) \
             <(grep -o '/[^/<]*\.png</image>' "$metainfo" | sed 's|^/||; s|</image>$||' | sort) \
             >/dev/null \
            || fail "$what: the metainfo's screenshots are not those of docs/screenshots/"
    fi
    if [ -f "$man" ]; then
        local page warnings
        page="$(zcat "$man")"
        grep -q "^\.TH TRUNDLEBEAK 6 .*\"El Trundlebeak $version\"" <<<"$page" \
            || fail "$what: the manual page is not section 6 of version $version"
        for word in 'SH OPTIONS' 'SH KEYS' 'SH FILES' 'SH ENVIRONMENT' '\-\-help' '\-\-version' \
                '\-\-data\-dir' '\-\-scores' TRUNDLEBEAK_DATA_DIR XDG_DATA_HOME high_scores.txt; do
            grep -qF -- "$word" <<<"$page" || fail "$what: the manual page lacks $word"
        done
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man" 2>&1 >/dev/null)"
        [ -z "$warnings" ] || fail "$what: the manual page formats with warnings: $warnings"
    fi
    local changelog="$prefix/share/doc/trundlebeak/changelog.gz"
    [ "$(zcat "$changelog" | head -n 1 | cut -d' ' -f2)" = "($version)" ] \
        || fail "$what: the changelog's newest entry is not version $version"
}

echo "== cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix" bin "cmake --install"

echo "== cpack -G DEB"
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" \
    >"$scratch/cpack.log" 2>&1) \
    || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; exit 1; }
deb="$scratch/package/$deb_name"
if [ ! -f "$deb" ]; then
    fail "cpack made no $deb_name: $(ls "$scratch/package")"
    exit 1
fi
pass "cpack made $deb_name ($(stat -c %s "$deb") bytes)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trundlebeak ] || fail "package name is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "package section is $(field Section), not games"
[ "$(field Architecture)" = "$arch" ] || fail "package architecture is $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] \
    || fail "package maintainer is not 'Name <address>': $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "package description has no long text"
# Computed by dpkg-shlibdeps from the program: each library it links must be there.
depends="$(field Depends | tr ',|' '\n' | sed 's/^ *//; s/[ :].*//')"
for dependency in libc6 libstdc++6 libsdl1.2debian libsdl-image1.2 libsdl-ttf2.0-0; do
    grep -qxF "$dependency" <<<"$depends" \
        || fail "package does not depend on $dependency: $(field Depends)"
done
pass "package fields: $(field Package) $(field Version) $(field Section); Depends: $(field Depends)"

# The listing of the package: every file, in Debian's layout, owned by root.
dpkg-deb -c "$deb" >"$scratch/listing.txt"
diff <(expected_files games | sed 's|^|./usr/|' | sort) \
     <(awk '$1 !~ /^d/ { print $6 }' "$scratch/listing.txt" | sort) >"$scratch/listing.diff" \
    || { fail "package contents differ from the expected list:"; cat "$scratch/listing.diff" >&2; }
if awk '$2 != "root/root" { bad = 1 } END { exit !bad }' "$scratch/listing.txt"; then
    fail "package holds files not owned by root"
fi
pass "package listing checked ($(wc -l <"$scratch/listing.txt") entries)"

echo "== dpkg -x into a scratch root"
dpkg -x "$deb" "$scratch/root"
check_tree "$scratch/root/usr" games "unpacked package"
program="$scratch/root/usr/games/trundlebeak"
if [ -f "$program" ]; then
    file "$program" | grep -q ', stripped' \
        || fail "the packaged program is not stripped: $(file "$program")"
    kept="$(readelf -S "$program" | grep -oE '\.(comment|symtab|debug_[a-z]+) ' || true)"
    [ -z "$kept" ] || fail "the packaged program keeps sections Debian strips: ${kept//$'\n'/}"
    if ldd "$program" | grep -q 'not found'; then
        fail "the packaged program misses libraries: $(ldd "$program" | grep 'not found')"
    fi
    pass "packaged program stripped as Debian strips, every library found"
fi

echo "== lintian"
# Errors fail; each warning kept must be listed with its reason in docs/PACKAGING.md.
# Exit status: 0 ran, 2 found what --fail-on names, anything else could not check.
lintian_status=0
lintian --fail-on error --display-info --pedantic "$deb" \
    >"$scratch/lintian.txt" 2>"$scratch/lintian.err" || lintian_status=$?
cat "$scratch/lintian.txt"
case "$lintian_status" in
    0) ;;
    2) fail "lintian reports errors" ;;
    *) grep -v 'running with root privileges' "$scratch/lintian.err" >&2 || true
       fail "lintian could not check the package (exit status $lintian_status)" ;;
esac
if grep -q '^E: ' "$scratch/lintian.txt" && [ "$lintian_status" -eq 0 ]; then
    fail "lintian lists errors but exited 0"
fi
while read -r tag; do
    grep -qF -- "$tag" "$root/docs/PACKAGING.md" \
        || fail "lintian warning $tag is not listed in docs/PACKAGING.md"
done < <(sed -n 's/^W: [^ ]*: \([^ ]*\).*/\1/p' "$scratch/lintian.txt" | sort -u)
pass "lintian: $(grep -c '^E: ' "$scratch/lintian.txt" || true) errors," \
    "$(grep -c '^W: ' "$scratch/lintian.txt" || true) warnings"

if [ "${CI:-}" = true ] || [ "${TRUNDLE_INSTALL_PACKAGE:-0}" = 1 ]; then
    echo "== apt-get install of the package, then purge"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    # One real install at a time on this machine; and a trundlebeak installed by someone else is
    # left alone rather than replaced and purged.
    installed_packages() {
        dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' \
            | awk '$1 == "ii" { print $2 }' | sort
    }
    lock=/var/lock/trundlebeak-check-package.lock
    [ -w /var/lock ] || lock=/tmp/trundlebeak-check-package.lock
    exec 9>"$lock"
    flock 9
    if dpkg-query -W -f='${Status}' trundlebeak 2>/dev/null | grep -q 'installed'; then
        echo "skipped: a trundlebeak package is already installed here"
    else
        installed_packages >"$scratch/before.txt"
        cp "$deb" "$scratch/install.deb"
        if "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
                "$scratch/install.deb" >"$scratch/apt.log" 2>&1; then
            dpkg -L trundlebeak | sort >"$scratch/dpkg-L.txt"
            while read -r path; do
                grep -qxF "/${path#./}" "$scratch/dpkg-L.txt" || fail "dpkg -L lacks /${path#./}"
                [ -e "/${path#./}" ] || fail "installed package lacks /${path#./} on disk"
            done < <(awk '$1 !~ /^d/ { print $6 }' "$scratch/listing.txt")
            [ -x /usr/games/trundlebeak ] || fail "/usr/games/trundlebeak is not installed"
            pass "apt-get installed the package; dpkg -L lists all of its" \
                "$(wc -l <"$scratch/listing.txt") entries, each on disk"
        else
            cat "$scratch/apt.log" >&2
            fail "apt-get install ./$deb_name failed"
        fi
        # Purge the package and exactly what its install pulled in, nothing else.
        installed_packages >"$scratch/after.txt"
        mapfile -t added < <(comm -13 "$scratch/before.txt" "$scratch/after.txt")
        if [ ${#added[@]} -gt 0 ]; then
            "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 \
                "${added[@]}" >"$scratch/purge.log" 2>&1 \
                || { cat "$scratch/purge.log" >&2; fail "apt-get purge failed"; }
        fi
        installed_packages >"$scratch/purged.txt"
        cmp -s "$scratch/before.txt" "$scratch/purged.txt" || fail "the installed packages differ" \
            "from before: $(diff "$scratch/before.txt" "$scratch/purged.txt" | tr '\n' ' ')"
        if [ -e /usr/games/trundlebeak ] || [ -e /usr/share/trundlebeak ]; then
            fail "files of the package are left after the purge"
        fi
        pass "purged again (${added[*]}); the installed packages are as before"
    fi
    flock -u 9
else
    echo "-- the package is not installed into this machine (CI=true or TRUNDLE_INSTALL_PACKAGE=1 asks for it)"
fi

if [ "$failures" -gt 0 ]; then
    echo "check_package: $failures failure(s)" >&2
    exit 1
fi
echo "check_package: all checks passed"
