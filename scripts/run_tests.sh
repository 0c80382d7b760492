#!/usr/bin/env bash
# Runs the ctest suite of one build folder offscreen, inside a private D-Bus session.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
cd "$build"
exec dbus-run-session -- ctest --output-on-failure -j "$(nproc)" --timeout 600
