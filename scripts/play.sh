#!/usr/bin/env bash
# Builds El Trundlebeak (installing what is missing) and starts it from the repository root,
# where its assets/ folder is, with the arguments given (./scripts/play.sh --scale 2).
# Only the game is built: the test libraries are not needed. A build/ folder the test command
# configured keeps its tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"

tests=(-DTRUNDLE_TESTS=OFF)
if grep -qs '^TRUNDLE_TESTS:BOOL=ON$' "$root/build/CMakeCache.txt"; then
    tests=()
fi
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build "$root/build" --target trundlebeak -j"$(nproc)"
cd "$root"
exec "$root/build/trundlebeak" "$@"
