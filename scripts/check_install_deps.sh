#!/usr/bin/env bash
# Checks that the package installer waits for apt's lock held by another install, says so, and
# gives apt-get its own lock timeout, without installing anything: a stand-in apt-get on PATH
# fails at once, as the real one does without a timeout, when the lock is still held, and records
# how it was called. The lock files are scratch files locked as dpkg locks them (POSIX locks).
#
#   scripts/check_install_deps.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="$(mktemp -d)"
holder_pid=""
trap '[ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Takes a POSIX write lock on the file, as dpkg and apt do, or fails with 100 as apt-get does
# when it cannot; with a number of seconds, holds it that long.
lock_tool="$scratch/take-lock"
cat >"$lock_tool" <<'PERL'
#!/usr/bin/perl
use strict;
use Fcntl qw(F_SETLK F_WRLCK SEEK_SET);
open(my $file, ">>", $ARGV[0]) or die "cannot open $ARGV[0]: $!\n";
my $lock = pack("s s x4 q q i x4", F_WRLCK, SEEK_SET, 0, 0, 0);
if (!fcntl($file, F_SETLK, $lock)) {
    print STDERR "E: Could not get lock $ARGV[0]\n";
    exit 100;
}
sleep($ARGV[1]) if @ARGV > 1;
PERL
chmod +x "$lock_tool"

mkdir -p "$scratch/bin"
cat >"$scratch/bin/apt-get" <<EOF2
#!/usr/bin/env bash
# Stand-in apt-get: records its arguments, then takes each lock at once as the real one does.
echo "\$*" >>"$scratch/apt-get.calls"
for file in "$scratch/lock-frontend" "$scratch/lists-lock"; do
    "$lock_tool" "\$file" || exit 100
done
EOF2
cat >"$scratch/bin/sudo" <<'EOF2'
#!/usr/bin/env bash
exec "$@"
EOF2
chmod +x "$scratch/bin/apt-get" "$scratch/bin/sudo"
touch "$scratch/lock-frontend" "$scratch/lists-lock"

# Runs the installer for a package no machine has, with the scratch locks; its output to a file.
run_installer() {
    rm -f "$scratch/apt-get.calls"
    PATH="$scratch/bin:$PATH" TRUNDLE_APT_LOCK_FILES="$scratch/lock-frontend $scratch/lists-lock" \
        TRUNDLE_APT_LOCK_WAIT="$1" bash -c 'source "$1"; install_missing_packages trundle-no-such-package' \
        _ "$root/scripts/install-deps.sh" >"$scratch/output" 2>&1
}

# Holds the lock file $1 for $2 seconds in the background (its process in holder_pid), once the
# system lists it as held.
hold_lock() {
    "$lock_tool" "$1" "$2" &
    holder_pid=$!
    for _ in $(seq 50); do
        lslocks -n -r -o PID | grep -qx "$holder_pid" && break
        sleep 0.1
    done
}

# 1. Nothing holds the lock: no waiting said, both calls carry the timeout.
if ! run_installer 60; then
    fail "with no lock held the installer failed: $(cat "$scratch/output")"
fi
grep -q "Waiting" "$scratch/output" && fail "it said it waited while no lock was held"
[ "$(grep -c -- '-o DPkg::Lock::Timeout=60 update' "$scratch/apt-get.calls")" -eq 1 ] \
    || fail "apt-get update was not given the lock timeout: $(cat "$scratch/apt-get.calls")"
[ "$(grep -c -- '-o DPkg::Lock::Timeout=60 install -y -qq trundle-no-such-package' "$scratch/apt-get.calls")" -eq 1 ] \
    || fail "apt-get install was not given the lock timeout: $(cat "$scratch/apt-get.calls")"

# 2. Another install holds the front-end lock for 4 s: the installer says so and waits for it.
hold_lock "$scratch/lock-frontend" 4
if ! run_installer 60; then
    fail "the installer did not wait for the lock: $(cat "$scratch/output")"
fi
wait "$holder_pid" || fail "the lock holder could not take the lock"
holder_pid=""
grep -q "Waiting for apt's package lock: $scratch/lock-frontend is held by process" "$scratch/output" \
    || fail "the wait was not said: $(cat "$scratch/output")"
grep -q "The package lock is free after" "$scratch/output" || fail "the end of the wait was not said"
[ "$(wc -l <"$scratch/apt-get.calls")" -eq 2 ] || fail "apt-get not called twice: $(cat "$scratch/apt-get.calls")"

# 3. The lock is held longer than the wait: the installer gives up, says so, and apt-get fails.
hold_lock "$scratch/lists-lock" 30
if run_installer 2; then
    fail "the installer passed while the lock was held: $(cat "$scratch/output")"
fi
grep -q "is still held by process $holder_pid" "$scratch/output" \
    || fail "giving up was not said: $(cat "$scratch/output")"

if [ "$failures" -gt 0 ]; then
    echo "check_install_deps: $failures failure(s)" >&2
    exit 1
fi
echo "check_install_deps: the installer waits for apt's lock and says so"
