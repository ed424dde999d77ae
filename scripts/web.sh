#!/usr/bin/env bash
# Builds the game's web page into build-web/ with Debian's Emscripten and serves it on this
# machine (the address is printed); --build-only builds and exits. Installs what is missing.
# Usage: scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-deps.sh

build_only=false
port=8000
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) build_only=true ;;
        --port) port=$2; shift ;;
        *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
    esac
    shift
done

install_missing_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

# Emscripten's optimiser needs Debian's node modules; its cache is Debian's, read-only and complete
# for what the page uses (no ports are fetched).
export NODE_PATH=/usr/share/nodejs
# The sources compiled in batches (CMake's unity build): Emscripten's compiler starts slowly and
# parses the shared headers once a batch, so the page builds in under half the time.
if [ ! -f build-web/CMakeCache.txt ]; then
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTRUNDLE_TESTS=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null
fi
cmake --build build-web -j2 --target index

if $build_only; then
    exit 0
fi
echo "El Trundlebeak on http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
