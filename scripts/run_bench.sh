#!/usr/bin/env bash
# Runs every benchmark program of a build folder offscreen. A benchmark that reports an error (it
# could not run, or its result was wrong), a program that fails or reports nothing, fails the run,
# after all the others have run.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
results=$(mktemp -d "${TMPDIR:-/tmp}/tessary-bench.XXXXXX")
trap 'rm -rf "$results"' EXIT
failed=()
ran=0
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  ran=$((ran + 1))
  json="$results/$name.json"
  if ! dbus-run-session -- "$b" --benchmark_counters_tabular=true \
      --benchmark_out="$json" --benchmark_out_format=json; then
    failed+=("$name (the program failed)")
    continue
  fi
  # Google Benchmark marks a benchmark that called SkipWithError so, and still exits 0.
  while IFS= read -r line; do
    failed+=("$name: $line")
  done < <(awk -F'"' '/^ *"name": /{n=$4} /^ *"error_message": /{print n ": ERROR OCCURRED: " $4}' "$json")
  if ! grep -q '"run_name"' "$json"; then
    failed+=("$name (no benchmark ran)")
  elif grep -q '"error_occurred": true' "$json" && ! grep -q '"error_message"' "$json"; then
    failed+=("$name (a benchmark reported an error)")
  fi
done
[ "$ran" -gt 0 ] || failed+=("no benchmark programs in $build/bench (configure with -DTESSARY_BENCH=ON)")
# Opening documents as a user feels it: the real program in a real X session, which needs Xvfb
# and a window manager.
if [ -n "${TESSARY_BENCH_PROGRAMS_ONLY:-}" ]; then
  :  # the script's own test
elif command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v python3 >/dev/null; then
  echo "== open_to_idle"
  python3 "$(dirname "$0")/../bench/open_to_idle.py" "$build" 5 || failed+=("open_to_idle")
else
  echo "== open_to_idle skipped: it needs Xvfb, openbox and python3 (apt-get install xvfb openbox python3)"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "make bench: failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
