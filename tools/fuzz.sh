#!/usr/bin/env bash
# Runs every libFuzzer target in the given folder for a bounded time each.
set -euo pipefail
dir="$1"
seconds="$2"
shopt -s nullglob
status=0
for target in "$dir"/fuzz_*; do
  name=$(basename "$target")
  corpus="tests/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== $name for ${seconds}s (log: $work/fuzz.log)"
  if "$target" -print_final_stats=1 -max_total_time="$seconds" -timeout=10 -artifact_prefix="$work/" "$work" >"$work/fuzz.log" 2>&1; then
    grep -E '^Done|stat::number_of_executed_units' "$work/fuzz.log" | tail -2
  else
    tail -40 "$work/fuzz.log"
    echo "fuzz: $name found a crash; the input is in $work" >&2
    status=1
  fi
done
exit $status
