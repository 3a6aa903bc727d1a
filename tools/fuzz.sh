#!/usr/bin/env bash
# Runs every libFuzzer target in the given folder for a bounded time each, from its seed corpus in
# tests/fuzz/corpus/<name>, with tests/fuzz/<name>.dict and the flags in tests/fuzz/<name>.options when
# they exist. FUZZ_WORKERS=N runs N jobs of each target side by side (-workers=N -jobs=N). A run's folder
# (logs, grown corpus) is removed when it found nothing, unless FUZZ_KEEP is set.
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
    # Executions and coverage of each job (its own log with several workers): the last status line.
    logs=("$work"/fuzz-*.log)
    [ ${#logs[@]} -eq 0 ] && logs=("$work/fuzz.log")
    for log in "${logs[@]}"; do
      grep -E '^#[0-9]+' "$log" | tail -1 || true
    done
  else
    tail -40 "$work"/fuzz*.log
    echo "fuzz: $name found a crash; the input is in $work" >&2
    status=1
  fi
  findings=("$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*)
  if [ ${#findings[@]} -gt 0 ]; then
    echo "fuzz: $name found ${findings[*]}" >&2
    status=1
  elif [ -z "${FUZZ_KEEP:-}" ]; then
    rm -rf "$work"
  fi
done
exit $status
