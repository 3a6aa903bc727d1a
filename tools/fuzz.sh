#!/usr/bin/env bash
# Runs every libFuzzer target in the given folder for a bounded time each, from its seed corpus in
# tests/fuzz/corpus/<name>, with tests/fuzz/<name>.dict and the flags in tests/fuzz/<name>.options when
# they exist. FUZZ_WORKERS=N runs N jobs of each target side by side (-workers=N -jobs=N).
set -euo pipefail
dir=$(realpath "$1")
root=$(pwd)
seconds="$2"
workers="${FUZZ_WORKERS:-1}"
shopt -s nullglob
status=0
for target in "$dir"/fuzz_*; do
  name=$(basename "$target")
  short="${name#fuzz_}"
  corpus="$root/tests/fuzz/corpus/$short"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  cp -r "$corpus"/. "$work/corpus"/ 2>/dev/null || true
  flags=(-print_final_stats=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/")
  [ -f "$root/tests/fuzz/$short.dict" ] && flags+=(-dict="$root/tests/fuzz/$short.dict")
  [ -f "$root/tests/fuzz/$short.options" ] && read -r -a extra <"$root/tests/fuzz/$short.options" && flags+=("${extra[@]}")
  [ "$workers" -gt 1 ] && flags+=(-workers="$workers" -jobs="$workers")
  echo "== $name for ${seconds}s on $workers worker(s) (logs: $work)"
  if (cd "$work" && "$target" "${flags[@]}" corpus >fuzz.log 2>&1); then
    # Executions and coverage of each job: its last status line and its final counters.
    for log in "$work"/fuzz.log "$work"/fuzz-*.log; do
      [ -f "$log" ] || continue
      grep -E '^#[0-9]+' "$log" | tail -1
      grep -E 'stat::number_of_executed_units' "$log" | tail -1
    done
  else
    tail -40 "$work"/fuzz*.log
    echo "fuzz: $name found a crash; the input is in $work" >&2
    status=1
  fi
  ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1 && status=1
done
exit $status
