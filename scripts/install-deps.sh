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
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# What building and playing the game needs.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
    libx11-dev)
# What the tests, the sanitizer run, the real-window tests (xset turns auto-repeat off), the
# benchmarks, the fuzzers, the sound check (oggenc, oggdec, sox), the install and package checks
# and the second run of the tests on sdl12-compat need.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xfonts-base x11-utils xdotool imagemagick clang libclang-rt-dev valgrind
    vorbis-tools sox desktop-file-utils appstream lintian file man-db libsdl-gfx1.2-dev x11-xserver-utils
    libsdl1.2-compat)
# What the web page's build (Emscripten, and libpng for its build-time tool) and its tests in a
# real browser (Chromium, driven from node) need.
WEB_PACKAGES=(emscripten libpng-dev chromium nodejs)

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    install_missing_packages "$@"
fi
