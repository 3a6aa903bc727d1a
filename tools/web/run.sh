#!/usr/bin/env bash
# Runs the web build's browser test or benchmark, installing their one npm package (playwright-core,
# which drives the Chromium on PATH and downloads no browser) into tools/web/node_modules first.
#   tools/web/run.sh test|bench [PAGE_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:-test}"
dir="${2:-build-web}"
if [ ! -d tools/web/node_modules/playwright-core ]; then
  echo "web: installing playwright-core"
  npm ci --prefix tools/web --no-audit --no-fund --loglevel=error
fi
case "$what" in
  test) exec node tests/web/page.test.mjs "$dir" ;;
  bench) exec node bench/web/page.bench.mjs "$dir" ;;
  *) echo "usage: tools/web/run.sh test|bench [PAGE_DIR]" >&2; exit 2 ;;
esac
