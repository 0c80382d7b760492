#!/usr/bin/env bash
# The bootstrap while another package manager holds a lock: it says who holds it, waits, and
# installs once the lock is free; it gives up with a message when the lock outlasts its wait.
# apt-get, dpkg-query and sudo are stand-ins (apt-get refuses, as apt does, while the lock is
# held); the lock is a file of the test's, held as apt holds its own, with a POSIX record lock.
set -euo pipefail
src=$1
tmp=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$tmp/bin"
lock="$tmp/lock-frontend"
: > "$lock"
printf '#!/bin/sh\nexit 1\n' > "$tmp/bin/dpkg-query"  # every package is missing
printf '#!/bin/sh\nexec "$@"\n' > "$tmp/bin/sudo"
cat > "$tmp/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >> "$tmp/calls"
exec python3 -c '
import fcntl, sys
try:
    fcntl.lockf(open(sys.argv[1], "a"), fcntl.LOCK_EX | fcntl.LOCK_NB)
except OSError:
    print("E: Could not get lock " + sys.argv[1]); sys.exit(100)
' "$lock"
EOF
chmod +x "$tmp/bin/"*

# Holds the lock for $1 seconds in the background; returns once it is held.
hold() {
  rm -f "$tmp/held"
  python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "a")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(float(sys.argv[3]))
' "$lock" "$tmp/held" "$1" &
  holder=$!
  for _ in $(seq 1 100); do [ -e "$tmp/held" ] && return 0; sleep 0.05; done
  fail "the lock holder did not start"
}
bootstrap() {
  env PATH="$tmp/bin:$PATH" TESSARY_APT_LOCKS="$lock" TESSARY_APT_LOCK_TIMEOUT="$1" \
    bash "$src/scripts/bootstrap.sh" >"$tmp/out" 2>&1
}

# Held for 3 s: one notice naming the holder, then update and install once it is free.
hold 3
bootstrap 60 || { cat "$tmp/out" >&2; fail "the bootstrap failed while waiting for the lock"; }
grep -qx "bootstrap: waiting for another package manager: $lock is held by process $holder (python3); waiting up to [0-9]* s more" \
  "$tmp/out" || { cat "$tmp/out" >&2; fail "no notice of the wait"; }
[ "$(grep -c waiting "$tmp/out")" -eq 1 ] || fail "the notice came more than once"
! grep -q "Could not get lock" "$tmp/out" || fail "apt-get ran while the lock was held"
[ "$(wc -l <"$tmp/calls")" -eq 2 ] || { cat "$tmp/calls" >&2; fail "apt-get calls"; }
grep -Eq '^-o DPkg::Lock::Timeout=[0-9]+ update -qq$' "$tmp/calls" || fail "update: $(cat "$tmp/calls")"
grep -Eq '^-o DPkg::Lock::Timeout=[0-9]+ install -y -qq --no-install-recommends cmake make ' "$tmp/calls" \
  || fail "install: $(cat "$tmp/calls")"
wait "$holder" 2>/dev/null || true
holder=

# Held longer than the bootstrap waits: it gives up, says why, and runs nothing.
rm -f "$tmp/calls"
hold 30
! bootstrap 2 || fail "the bootstrap succeeded although the lock stayed held"
grep -q "^bootstrap: $lock is still held after 2 s; run this again when the other package manager has finished" \
  "$tmp/out" || { cat "$tmp/out" >&2; fail "no message on giving up"; }
[ ! -e "$tmp/calls" ] || fail "apt-get ran although the lock stayed held"
echo "bootstrap lock: ok"
