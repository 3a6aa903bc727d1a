#!/usr/bin/env bash
# Runs the game headless on bad input of every kind (arguments, level and catalogue files, checkpoints,
# input files, damaged preferences and analytics files) and checks that each run ends in time with its
# exit code and a message, never a crash or a hang, and that the saved progress is never lost.
#
# usage: tools/bad_input_loop.sh [BINARY]     (default: build/kunai-race)
set -uo pipefail
binary="${1:-build/kunai-race}"
levels="$(dirname "$0")/../assets/levels"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=0
failures=0

# expect CODE NAME ARGS...: runs the game and checks its exit code (a crash is 128 + signal, a hang 124).
expect() {
  local code="$1" name="$2"
  shift 2
  runs=$((runs + 1))
  timeout 60 "$binary" "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  if [ "$got" != "$code" ]; then
    failures=$((failures + 1))
    echo "FAIL $name: exit $got, expected $code: $(head -c 300 "$work/err")" >&2
  elif [ "$code" != 0 ] && [ ! -s "$work/err" ]; then
    failures=$((failures + 1))
    echo "FAIL $name: exit $code without a message" >&2
  fi
}

headless=(--headless --frames 40)
data="$work/data"
mkdir -p "$data"

# Arguments.
long=$(python3 -c "print('$work/' + 'a' * 300)")
deep=$(python3 -c "print('$work/' + '/'.join(['b' * 200] * 30))")
mkfifo "$work/fifo"
expect 2 "no stop" --headless
expect 2 "zero frames" --headless --frames 0
expect 2 "negative frames" --headless --frames -5
expect 2 "frames not a number" --headless --frames ten
expect 2 "too many races" --headless --races 100001
expect 2 "unknown option" "${headless[@]}" --bogus
expect 2 "empty data dir" "${headless[@]}" --data-dir ""
expect 2 "long data dir name" "${headless[@]}" --data-dir "$long"
expect 2 "long data dir path" "${headless[@]}" --data-dir "$deep"
expect 2 "data dir is a file" "${headless[@]}" --data-dir /etc/hostname
expect 2 "data dir under a file" "${headless[@]}" --data-dir /etc/hostname/x
expect 2 "screenshot headless" "${headless[@]}" --screenshot "$work/shot.png"
expect 2 "at-frame headless" "${headless[@]}" --at-frame 3
expect 2 "bad monetize step" "${headless[@]}" --monetize 20:bogus
expect 2 "monetize without frame" "${headless[@]}" --monetize fs
expect 2 "levels missing" "${headless[@]}" --levels "$work/none"
expect 2 "levels long" "${headless[@]}" --levels "$long"
expect 2 "input missing" "${headless[@]}" --input "$work/none.txt"
expect 2 "input is /dev/zero" "${headless[@]}" --data-dir "$data" --input /dev/zero
expect 2 "input is a FIFO" "${headless[@]}" --data-dir "$data" --input "$work/fifo"
expect 2 "checkpoint missing" "${headless[@]}" --checkpoint "$work/none.json"
expect 3 "checkpoint is /dev/zero" "${headless[@]}" --data-dir "$data" --checkpoint /dev/zero
expect 3 "checkpoint is a FIFO" "${headless[@]}" --data-dir "$data" --checkpoint "$work/fifo"
expect 2 "seed not a number" "${headless[@]}" --seed x

# Input files.
input() { printf '%b' "$2" >"$work/input-$1.txt"; expect 2 "input $1" "${headless[@]}" --data-dir "$data" --input "$work/input-$1.txt"; }
input action '31 prss 1 2\n'
input frame '-1 press 1 2\n'
input top '2147483647 tap 1 2\n'
input huge '99999999999999999999 press 1 2\n'
input position '31 press one two\n'
input key '31 keydown Kp5\n'
input stick '31 stick 2 0\n'
input nan '31 stick nan 0\n'
input binary '\x00\xff\x01\n'
python3 -c "import sys; sys.stdout.write(''.join('%d tap 270 400\n' % f for f in range(200000, 0, -1)))" >"$work/input-backwards.txt"
expect 0 "200,000 steps backwards" "${headless[@]}" --data-dir "$data" --input "$work/input-backwards.txt"

# Checkpoints.
checkpoint() { printf '%s' "$2" >"$work/checkpoint-$1.json"; expect "$3" "checkpoint $1" "${headless[@]}" --data-dir "$work/cp-$1" --checkpoint "$work/checkpoint-$1.json"; }
checkpoint empty '' 3
checkpoint array '[]' 3
checkpoint member '{"bogus": 1}' 3
checkpoint type '{"playerPrefsSnapshot": [{"Key": "CurrentLevel", "Type": "Long", "Value": "1"}]}' 3
checkpoint int '{"playerPrefsSnapshot": [{"Key": "CurrentLevel", "Type": "Int", "Value": "1.5"}]}' 3
checkpoint float '{"playerPrefsSnapshot": [{"Key": "x", "Type": "Float", "Value": "one"}]}' 3
checkpoint deep "$(python3 -c "print('['*100000 + ']'*100000)")" 3
checkpoint top '{"playerPrefsSnapshot": [{"Key": "CurrentLevel", "Type": "Int", "Value": "2147483647"}]}' 0
checkpoint text '{"playerPrefsSnapshot": [{"Key": "CurrentLevel", "Type": "String", "Value": "30"}]}' 0

# Level content: the shipped catalogue with one file replaced by a bad one.
level() {
  local name="$1" text="$2"
  local dir="$work/levels-$name"
  mkdir -p "$dir"
  cp "$levels"/*.json "$dir"/
  printf '%s' "$text" >"$dir/level01.json"
  expect 3 "level $name" "${headless[@]}" --data-dir "$data" --levels "$dir"
}
good=$(cat "$levels/level01.json")
level empty ''
level binary $'\x01\x02\xff'
level array '[]'
level deep "$(python3 -c "print('{\"name\": ' + '['*60000 + ']'*60000 + '}')")"
level bots "${good/\"botCount\": 1/\"botCount\": 18446744073709551615}"
level long "${good/\"finish\": 90/\"finish\": 1000000}"
level wide "${good/\"width\": 12/\"width\": 1e6}"
level nan "${good/\"finish\": 90/\"finish\": NaN}"
level text "${good/\"finish\": 90/\"finish\": \"90\"}"
level walls "$(python3 - "$levels/level01.json" <<'EOF'
import json, sys
level = json.load(open(sys.argv[1]))
level['walls'] = [{'position': [0, 0, 1 + i * 0.04], 'size': [1, 1, 0.02]} for i in range(2000)]
print(json.dumps(level))
EOF
)"
big="$work/levels-big"
mkdir -p "$big" && cp "$levels"/*.json "$big"/ && head -c 2000000 /dev/zero | tr '\0' ' ' >>"$big/level01.json"
expect 3 "level over 1 MiB" "${headless[@]}" --data-dir "$data" --levels "$big"
catalogue() {
  local name="$1" text="$2"
  local dir="$work/catalogue-$name"
  mkdir -p "$dir"
  cp "$levels"/*.json "$dir"/
  printf '%s' "$text" >"$dir/catalogue.json"
  ln -sf /dev/zero "$dir/zero.json"
  ln -sf /etc/hostname "$dir/outside.json"
  mkfifo "$dir/pipe.json" 2>/dev/null
  expect 3 "catalogue $name" "${headless[@]}" --data-dir "$data" --levels "$dir"
}
catalogue empty ''
catalogue none '{"levels": []}'
catalogue absolute '{"levels": ["/etc/hostname"]}'
catalogue parent '{"levels": ["../level01.json"]}'
catalogue zero '{"levels": ["zero.json"]}'
catalogue link '{"levels": ["outside.json"]}'
catalogue fifo '{"levels": ["pipe.json"]}'
catalogue fixed '{"levels": ["level01.json"], "fixedLevelIndex": 18446744073709551615}'
catalogue repeat '{"levels": ["level01.json"], "repeatLevelIndex": -1}'

# Damaged preferences: each run still plays and saves; a file that is not the store is moved aside.
progress="$work/progress"
mkdir -p "$progress"
"$binary" --headless --autoplay --races 3 --data-dir "$progress" >/dev/null 2>&1
saved=$(sqlite3 "$progress/prefs.sqlite3" "select value from prefs where key='CurrentLevel'")
for offset in 0 16 18 19 21 28 44 47 52 56 60 96; do
  dir="$work/prefs-$offset"
  mkdir -p "$dir"
  cp "$progress/prefs.sqlite3" "$dir/"
  printf '\xff' | dd of="$dir/prefs.sqlite3" bs=1 seek="$offset" conv=notrunc status=none
  expect 0 "prefs header byte $offset" --headless --autoplay --races 1 --data-dir "$dir"
  if ! sqlite3 "$dir/prefs.sqlite3" "select value from prefs where key='CurrentLevel'" >/dev/null 2>&1; then
    failures=$((failures + 1))
    echo "FAIL prefs header byte $offset: no usable store after the run" >&2
  fi
done
for kind in text empty directory; do
  dir="$work/prefs-$kind"
  mkdir -p "$dir"
  case $kind in
    text) echo "CurrentLevel=4" >"$dir/prefs.sqlite3" ;;
    empty) : >"$dir/prefs.sqlite3" ;;
    directory) mkdir "$dir/prefs.sqlite3" ;;
  esac
  code=0
  [ "$kind" = directory ] && code=4
  expect "$code" "prefs $kind" --headless --autoplay --races 1 --data-dir "$dir"
done
# Stored values of every wrong kind.
dir="$work/prefs-values"
mkdir -p "$dir" && cp "$progress/prefs.sqlite3" "$dir/"
sqlite3 "$dir/prefs.sqlite3" "update prefs set type = 0, value = 'abc' where key = 'CurrentLevel';
  update prefs set value = '_totalInGameTime!NaN;' where key = 'Analytics.InGameTime';
  update prefs set value = '_levelStartCount!2147483647;' where key = 'Analytics.LevelWinInfo';
  update prefs set value = '_sessionDataJson!' || replace(hex(zeroblob(40000)), '00', '[') || ';' where key = 'Analytics.SessionData';"
expect 0 "prefs values" --headless --autoplay --races 1 --data-dir "$dir"

# A cut analytics line: dropped, every line parses afterwards.
dir="$work/analytics"
mkdir -p "$dir"
printf '{"type":"initialize"}\n{"type":"progre' >"$dir/analytics.jsonl"
expect 0 "cut analytics line" "${headless[@]}" --data-dir "$dir"
if ! python3 -c "import json, sys; [json.loads(l) for l in open(sys.argv[1])]" "$dir/analytics.jsonl"; then
  failures=$((failures + 1))
  echo "FAIL cut analytics line: a line does not parse" >&2
fi

# The progress of the first run is where it was.
now=$(sqlite3 "$progress/prefs.sqlite3" "select value from prefs where key='CurrentLevel'")
[ "$now" = "$saved" ] || { failures=$((failures + 1)); echo "FAIL progress changed: $saved -> $now" >&2; }

echo "bad input: $runs runs, $failures failures"
[ "$failures" = 0 ]
