#!/usr/bin/env bash
# Runs every benchmark program in the given folder, median of 5 repetitions.
set -euo pipefail
dir="$1"
shopt -s nullglob
for bench in "$dir"/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
