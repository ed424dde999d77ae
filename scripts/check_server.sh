#!/usr/bin/env bash
# Runs the score server's suite against PostgreSQL: a throw-away cluster made by pg_virtualenv
# (Debian's postgresql-common; run as root it runs the cluster as the postgres user), whose PG*
# variables the cases read, and removed afterwards. The same cases on SQLite run in the ctest suite.
#
#   scripts/check_server.sh [BUILD_FOLDER]    (default: build/, built with the tests)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
tests="$build/trundle_server_tests"
if [ ! -x "$tests" ]; then
    echo "check_server: $tests is missing: build with -DTRUNDLE_TESTS=ON and the server's packages" \
        "(scripts/install-deps.sh, SERVER_PACKAGES)" >&2
    exit 1
fi
if ! command -v pg_virtualenv >/dev/null; then
    echo "check_server: pg_virtualenv is missing (postgresql-common, in SERVER_PACKAGES)" >&2
    exit 1
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The cases named Postgres*: the score table's storage and the whole server, each on a database
# of its own in the cluster. The game's chatter of the server's checks goes to a log shown on failure.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! pg_virtualenv -- "$tests" --gtest_filter='Postgres*' --gtest_brief=1 >"$log" 2>&1; then
    grep -v -E '^(Loading font|Meteor Object|Free font)' "$log" | tail -n 80
    echo "check_server: the server's suite failed on PostgreSQL" >&2
    exit 1
fi
grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$log"
# A skipped case would mean no cluster was reached: that is a failure here.
if grep -q '^\[  SKIPPED ' "$log"; then
    echo "check_server: cases were skipped: pg_virtualenv gave them no cluster" >&2
    exit 1
fi
