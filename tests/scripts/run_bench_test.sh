#!/usr/bin/env bash
# make bench's runner: a benchmark that reports an error, a program that fails and a program that
# reports nothing each fail the run, naming what failed; a clean run passes.
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A benchmark program as Google Benchmark writes its results: $1 is the body of "benchmarks".
fake() {
  mkdir -p "$tmp/$1/bench"
  cat > "$tmp/$1/bench/$2" <<SCRIPT
#!/bin/sh
for a in "\$@"; do case "\$a" in --benchmark_out=*) out="\${a#--benchmark_out=}";; esac; done
printf '{\n  "benchmarks": [\n%s\n  ]\n}\n' '$3' > "\$out"
exit ${4:-0}
SCRIPT
  chmod +x "$tmp/$1/bench/$2"
}
ok='    {
      "name": "BM_Fine/10",
      "run_name": "BM_Fine/10",
      "iterations": 3
    }'
bad='    {
      "name": "BM_UnixToDosThroughTheBus/100/real_time",
      "run_name": "BM_UnixToDosThroughTheBus/100/real_time",
      "error_occurred": true,
      "error_message": "the text was not converted",
      "iterations": 1
    }'
run() { TESSARY_BENCH_PROGRAMS_ONLY=1 bash "$src/scripts/run_bench.sh" "$tmp/$1" >"$tmp/out" 2>&1; }

fake clean a_bench "$ok"
fake clean b_bench "$ok"
run clean || { cat "$tmp/out"; fail "a clean run failed"; }

fake error a_bench "$ok"
fake error b_bench "$ok,
$bad"
fake error c_bench "$ok"
if run error; then fail "a benchmark's ERROR OCCURRED passed"; fi
grep -q "b_bench: BM_UnixToDosThroughTheBus/100/real_time: ERROR OCCURRED: the text was not converted" \
  "$tmp/out" || { cat "$tmp/out"; fail "the error is not named"; }
grep -q "== c_bench" "$tmp/out" || fail "the programs after a failing one did not run"

fake crash a_bench "$ok" 1
if run crash; then fail "a failing program passed"; fi
grep -q "a_bench (the program failed)" "$tmp/out" || { cat "$tmp/out"; fail "the failed program is not named"; }

fake empty a_bench ""
if run empty; then fail "a program that ran no benchmark passed"; fi
grep -q "a_bench (no benchmark ran)" "$tmp/out" || { cat "$tmp/out"; fail "the empty program is not named"; }

mkdir -p "$tmp/none/bench"
if run none; then fail "a build without benchmark programs passed"; fi
echo "run_bench.sh: all cases hold"
