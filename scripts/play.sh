#!/usr/bin/env bash
# Builds El Trundlebeak (installing what is missing) and starts it from the repository root,
# where its assets/ folder is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-deps.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target trundlebeak -j"$(nproc)"
cd "$root"
exec "$root/build/trundlebeak"
