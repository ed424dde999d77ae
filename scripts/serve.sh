#!/usr/bin/env bash
# Builds the score server and the web page (installing what is missing) and runs both on this
# machine: the page and the shared score table's API on http://127.0.0.1:PORT/, the scores in the
# embedded database (SQLite, in $XDG_DATA_HOME/trundlebeak-server/). --build-only builds and exits.
# Arguments after -- go to the server (see build/trundlebeak-server --help and docs/SERVER.md).
# Usage: scripts/serve.sh [--build-only] [--port N] [-- SERVER OPTIONS...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"

build_only=false
port=8080
server_options=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) build_only=true ;;
        --port) port=$2; shift ;;
        --) shift; server_options=("$@"); break ;;
        *) echo "usage: scripts/serve.sh [--build-only] [--port N] [-- SERVER OPTIONS...]" >&2; exit 2 ;;
    esac
    shift
done

install_missing_packages "${BUILD_PACKAGES[@]}" "${SERVER_PACKAGES[@]}"
# The server alone (and the game it plays games with); a build/ folder the test command
# configured keeps its tests.
tests=(-DTRUNDLE_TESTS=OFF)
if grep -qs '^TRUNDLE_TESTS:BOOL=ON$' "$root/build/CMakeCache.txt"; then
    tests=()
fi
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build "$root/build" --target trundlebeak-server -j"$(nproc)"
"$root/scripts/web.sh" --build-only

if $build_only; then
    exit 0
fi
# The server refuses root; this command only ever listens on this machine's loopback address,
# so as root (a container's, say) it is let run as root, and says so.
if [ "$(id -u)" -eq 0 ]; then
    echo "serve.sh: running the server as root, on 127.0.0.1 only; a real site runs it as a user of its own (docs/SERVER.md)" >&2
    server_options=(--allow-root "${server_options[@]}")
fi
echo "El Trundlebeak and its shared score table on http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec "$root/build/trundlebeak-server" --listen "127.0.0.1:$port" --page "$root/build-web" "${server_options[@]}"
