#!/usr/bin/env bash
# Runs a program in a display server of its own (Xvfb, on a display it picks itself), and stops the
# server after. Without Xvfb it fails: the tests it runs are not to pass by not running.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "run_in_xvfb: Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 1 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; echo "run_in_xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
"$@"
