#!/usr/bin/env bash
# Runs every fuzz target of a TESSARY_FUZZ build for the given seconds, all at once, each with its
# seed corpus. New inputs it finds go to a working corpus in the build folder (the seeds in the
# repository stay as they are); an input that fails is kept in findings/ and fails the run.
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/findings" "$build/logs"
pids=()
names=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  mkdir -p "$build/corpus/$name"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -artifact_prefix="$build/findings/$name-" -print_final_stats=1 \
    "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
[ ${#pids[@]} -gt 0 ] || { echo "run_fuzz: no fuzz targets in $build/fuzz" >&2; exit 1; }
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log="$build/logs/$name.log"
  if wait "${pids[$i]}"; then
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
    printf 'fuzz %-22s ok: %s runs, %s/s, coverage %s edges\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}"
  else
    failed=1
    echo "fuzz $name FAILED; the input is in $build/findings/ (copy it to fuzz/regressions/$name/):"
    grep -E 'ERROR|property failed|SUMMARY|Test unit written' "$log" | head -n 10 | sed 's/^/    /'
  fi
done
exit $failed
