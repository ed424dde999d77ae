#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet (apt-get, through
# sudo when not root). Sourced or run by the play and test commands; safe to run again.
set -euo pipefail

install_missing_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    # Another install may hold apt's locks (on a freshly booted machine, its automatic updates):
    # wait for them, saying so, and let apt-get wait as long again for a lock taken in between.
    local wait="${TRUNDLE_APT_LOCK_WAIT:-300}"
    wait_for_package_locks "$wait"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$wait" update -qq
    wait_for_package_locks "$wait"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$wait" install -y -qq "${missing[@]}"
}

# The lock files apt and dpkg take (POSIX locks) while they install or refresh the package lists.
APT_LOCK_FILES=(${TRUNDLE_APT_LOCK_FILES:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock})

# Prints "PID COMMAND FILE" of a process holding a lock on one of the lock files, or nothing when none
# is held (or when lslocks, of util-linux, cannot tell).
package_lock_holder() {
    command -v lslocks >/dev/null || return 0
    local file
    for file in "${APT_LOCK_FILES[@]}"; do
        lslocks -n -r -o PID,COMMAND,PATH 2>/dev/null | awk -v file="$file" '$3 == file { print $1, $2, $3; exit }'
    done | head -n 1
}

# Waits up to `seconds` while another program holds one of apt's locks, saying so when it begins
# and every 30 s; returns at once when none is held. After the wait apt-get is run anyway: its own
# lock timeout then says what holds the lock.
wait_for_package_locks() {
    local seconds="$1" waited=0 holder pid command file
    while holder="$(package_lock_holder)" && [ -n "$holder" ]; do
        read -r pid command file <<<"$holder"
        if [ "$waited" -ge "$seconds" ]; then
            echo "$file is still held by process $pid ($command) after $waited s; trying anyway." >&2
            return 0
        fi
        if [ $((waited % 30)) -eq 0 ]; then
            echo "Waiting for apt's package lock: $file is held by process $pid ($command)," \
                "another install; waiting up to $((seconds - waited)) s more." >&2
        fi
        sleep 1
        waited=$((waited + 1))
    done
    if [ "$waited" -gt 0 ]; then
        echo "The package lock is free after $waited s." >&2
    fi
}

# What building and playing the game needs.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
    libx11-dev)
# What the tests, the sanitizer run, the real-window tests (xset turns auto-repeat off), the
# benchmarks, the fuzzers, the sound check (oggenc, oggdec, sox), the install and package checks
# and the second run of the tests on sdl12-compat need; the test command builds with Ninja.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xfonts-base x11-utils xdotool imagemagick clang libclang-rt-dev valgrind
    vorbis-tools sox desktop-file-utils appstream lintian file man-db libsdl-gfx1.2-dev x11-xserver-utils
    libsdl1.2-compat ninja-build)
# What building and serving the web page needs: Emscripten (its optimiser runs on node), libpng
# for the build's own tool, rsvg-convert for the page's icons, Python for its server.
WEB_PACKAGES=(emscripten libpng-dev nodejs librsvg2-bin python3)
# What the page's tests in a real browser add: Chromium, driven from node by the test's driver
# (puppeteer-core, which npm installs).
WEB_TEST_PACKAGES=(chromium)

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    install_missing_packages "$@"
fi
