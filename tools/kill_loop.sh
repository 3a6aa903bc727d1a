#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments, saves included, again and again on one data
# directory, and checks that nothing is lost: after every kill the preferences file passes SQLite's
# integrity check and holds at least the level of the last win the run reported, and once the next run
# has opened the analytics file every line of it parses.
#
# usage: tools/kill_loop.sh [BINARY] [KILLS]     (defaults: build/kunai-race, 200)
set -uo pipefail
binary="${1:-build/kunai-race}"
kills="${2:-200}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefs="$dir/prefs.sqlite3"
intact=0
lost=0
lastWon=0

stored() { sqlite3 "$prefs" "select value from prefs where key='CurrentLevel'" 2>/dev/null || echo 0; }
lines_parse() {
  python3 - "$1" <<'EOF'
import json, sys
bad = 0
with open(sys.argv[1], 'rb') as f:
    for line in f.read().split(b'\n')[:-1]:
        try:
            json.loads(line)
        except ValueError:
            bad += 1
print(bad)
EOF
}

for ((i = 1; i <= kills; i++)); do
  "$binary" --headless --autoplay --races 100000 --seed "$i" --data-dir "$dir" >"$dir/out" 2>"$dir/err" &
  pid=$!
  # Between 0.05 s and 1.5 s: inside start-up, a race, or the save after a win.
  sleep "$(python3 -c "import random; print(random.uniform(0.05, 1.5))")"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  # The last win the run reported: "race N: level L, place 1" stores index L.
  won=$(grep -E 'place 1,' "$dir/out" | tail -1 | sed -E 's/.*level ([0-9]+),.*/\1/')
  [ -n "$won" ] && lastWon=$won
  check=$(sqlite3 "$prefs" 'pragma integrity_check' 2>&1)
  level=$(stored)
  if [ "$check" = "ok" ] && [ "${level:-0}" -ge "$lastWon" ]; then
    intact=$((intact + 1))
  else
    lost=$((lost + 1))
    echo "kill $i: integrity '$check', stored level ${level:-none}, last win $lastWon" >&2
  fi
  ls "$dir"/prefs.sqlite3.corrupt-* >/dev/null 2>&1 && { echo "kill $i: the file was moved aside" >&2; lost=$((lost + 1)); }
done

# One clean run opens the analytics file (dropping a cut last line) and quits.
"$binary" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
badLines=0
for file in "$dir"/analytics*.jsonl; do
  [ -f "$file" ] && badLines=$((badLines + $(lines_parse "$file")))
done
echo "kill -9: $intact of $kills intact, $lost lost; stored level $(stored) (last reported win $lastWon); analytics lines that do not parse: $badLines"
[ "$lost" = 0 ] && [ "$badLines" = 0 ]
