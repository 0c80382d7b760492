#!/usr/bin/env bash
# Runs every benchmark program of a build folder offscreen.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  dbus-run-session -- "$b" --benchmark_counters_tabular=true
done
# Opening documents as a user feels it: the real program in a real X session, which needs Xvfb
# and a window manager.
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v python3 >/dev/null; then
  echo "== open_to_idle"
  python3 "$(dirname "$0")/../bench/open_to_idle.py" "$build" 5
else
  echo "== open_to_idle skipped: it needs Xvfb, openbox and python3 (apt-get install xvfb openbox python3)"
fi
