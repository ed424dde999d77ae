#!/usr/bin/env bash
# The web page's tests in a real browser: builds the page (scripts/web.sh --build-only) and the
# desktop programs that say what the page must show (the menu's first frame, each committed
# replay's outcome), serves the page on 127.0.0.1 and runs web/tests/ in headless Chromium (which
# it installs: building and serving the page do not need it).
# Prints how long it took. Usage: scripts/check_web.sh [desktop build folder, default build]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/install-deps.sh
started=$(date +%s)

install_missing_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
if ! command -v npm >/dev/null; then
    echo "check_web: npm is needed to install the test's driver (puppeteer-core)" >&2
    exit 1
fi

desktop="$(realpath -m "${1:-$root/build}")"
cmake -S "$root" -B "$desktop" >/dev/null
cmake --build "$desktop" -j2 --target trundlebeak trundle_menuframe >/dev/null
scripts/web.sh --build-only >/dev/null
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

work="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# What the desktop shows: the menu's first frame, the options screen, and the three outcome lines
# of every replay.
"$desktop/trundle_menuframe" "$work/menu.ppm" >/dev/null
"$desktop/trundle_menuframe" "$work/options.ppm" o >/dev/null
outcomes="{"
for replay in tests/game/fixtures/replays/*.replay; do
    name=$(basename "$replay")
    lines=$(SDL_AUDIODRIVER=dummy "$desktop/trundlebeak" --replay "$replay" --headless 2>/dev/null |
            grep -E '^(score|level|frame) ' | sed 's/.*/"&"/' | paste -sd, -)
    outcomes+="\"$name\": [$lines],"
done
outcomes="${outcomes%,}}"

# The page from a port of its own, on this machine only.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
    if python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null; then
        break
    fi
    sleep 0.1
done

status=0
TRUNDLE_PAGE_URL="http://127.0.0.1:$port/index.html" TRUNDLE_PAGE_DIR="$root/build-web" \
TRUNDLE_MENU_FRAME="$work/menu.ppm" TRUNDLE_OPTIONS_FRAME="$work/options.ppm" \
TRUNDLE_REPLAY_OUTCOMES="$outcomes" NODE_PATH="$root/web/tests/node_modules" \
    node --test --test-reporter=spec web/tests/ || status=$?

# The page's sizes as a browser downloads them, compressed.
for file in index.html index.js index.wasm index.data sw.js manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png; do
    printf 'size: %s %d bytes, %d compressed\n' "$file" "$(stat -c %s "build-web/$file")" "$(gzip -9c "build-web/$file" | wc -c)"
done
echo "check_web: $( [ $status -eq 0 ] && echo passed || echo FAILED ) in $(( $(date +%s) - started )) s"
exit $status
