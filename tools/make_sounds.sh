#!/usr/bin/env bash
# Makes every sound of the game with sox and writes them to assets/sounds/ as mono OGG Vorbis.
# This script and its numbers are the source of the sounds: change a line here and run it again
# (tools/make_sounds.sh), then commit the .ogg files it wrote.
#
#   tools/make_sounds.sh            write all sounds
#   tools/make_sounds.sh --stats    write them, then print each file's length and levels
#
# Every file is normalised to a peak of -3 dBFS before encoding (the game's mixer counts on that
# headroom: see SoundPeak in game/looks/RaceSounds.h). sox runs in repeatable mode (-R), so
# the noise is the same on every run.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/assets/sounds"
RATE=44100
PEAK_DB=-3
# Vorbis encoding moves a peak a little; no file may come out above this (checked below).
MAX_PEAK_DB=-1.8
# Vorbis quality: effects stay crisp, the music loop stays small.
EFFECT_QUALITY=4
MUSIC_QUALITY=2

command -v sox >/dev/null || { echo "make_sounds: sox is missing (tools/deps.sh installs it)" >&2; exit 1; }
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

# part NAME SECONDS SYNTH... [-- EFFECTS...]: one synthesised layer in $TMP/NAME.wav.
part() {
  local name=$1 seconds=$2
  shift 2
  local synth=() effects=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  effects=("$@")
  # 6 dB down first, so the filters' overshoot never clips; every sound is normalised at the end.
  sox -R -n -r $RATE -c 1 -b 32 "$TMP/$name.wav" synth "$seconds" "${synth[@]}" gain -6 "${effects[@]}"
}

# at NAME SECONDS: NAME's layer delayed by SECONDS (in place).
at() {
  sox -R "$TMP/$1.wav" "$TMP/$1.at.wav" pad "$2" 0
  mv "$TMP/$1.at.wav" "$TMP/$1.wav"
}

# mix OUT LAYER:VOLUME...: the layers summed into $TMP/OUT.wav, each scaled by its share of the
# volumes' total (so the sum never clips).
mix() {
  local out=$1
  shift
  local inputs=() total=0
  for layer in "$@"; do total=$(echo "$total + ${layer#*:}" | bc -l); done
  for layer in "$@"; do
    inputs+=(-v "$(echo "${layer#*:} / $total" | bc -l)" "$TMP/${layer%%:*}.wav")
  done
  if [ ${#inputs[@]} -eq 2 ]; then
    sox -R "${inputs[@]}" "$TMP/$out.wav"
  else
    sox -R -m "${inputs[@]}" "$TMP/$out.wav"
  fi
}

# encode LAYER FILE QUALITY [EFFECTS...]: normalised to PEAK_DB and written as assets/sounds/FILE.ogg.
encode() {
  local layer=$1 file=$2 quality=$3
  shift 3
  sox -R "$TMP/$layer.wav" -C "$quality" "$OUT/$file.ogg" "$@" gain -n $PEAK_DB
}

# ---- The throw ----

# Throw release: a short rising and falling whoosh of filtered noise.
part throw_air 0.30 pinknoise -- highpass 500 lowpass 2800 fade h 0.12 0.30 0.17
part throw_tone 0.30 sine 700-260 -- fade h 0.10 0.30 0.18
mix throw throw_air:1.0 throw_tone:0.25
encode throw throw $EFFECT_QUALITY

# Rope out: the cable zips out, a buzzing rise.
part rope_out_buzz 0.22 sawtooth 180-760 -- tremolo 45 70 lowpass 2600 fade 0.005 0.22 0.08
part rope_out_hiss 0.22 whitenoise -- highpass 3500 fade 0.005 0.22 0.15
mix rope_out rope_out_buzz:1.0 rope_out_hiss:0.3
encode rope_out rope_out $EFFECT_QUALITY

# Rope pull: the cable draws in, a falling zip.
part rope_pull_buzz 0.34 sawtooth 620-150 -- tremolo 32 75 lowpass 2200 fade 0.01 0.34 0.12
part rope_pull_hiss 0.34 pinknoise -- highpass 1800 fade h 0.05 0.34 0.2
mix rope_pull rope_pull_buzz:1.0 rope_pull_hiss:0.35
encode rope_pull rope_pull $EFFECT_QUALITY

# Strike on a wall: a wooden thunk with a click on top.
part strike_wall_body 0.18 sine 190-60 -- fade 0 0.18 0.17
part strike_wall_click 0.025 whitenoise -- highpass 2500 fade 0 0.025 0.024
part strike_wall_knock 0.09 triangle 520-300 -- fade 0 0.09 0.085
mix strike_wall strike_wall_body:1.0 strike_wall_click:0.5 strike_wall_knock:0.4
encode strike_wall strike_wall $EFFECT_QUALITY

# Strike on a rival: a softer, higher slap.
part strike_rival_body 0.2 sine 280-95 -- fade 0 0.2 0.19
part strike_rival_slap 0.06 pinknoise -- bandpass 1400 900 fade 0 0.06 0.055
mix strike_rival strike_rival_body:0.9 strike_rival_slap:0.8
encode strike_rival strike_rival $EFFECT_QUALITY

# Reel-in after a miss: a ratchet, clicks that slow down a little.
part reel_in_clicks 0.45 square 28-20 -- highpass 1800 lowpass 6000 fade 0.01 0.45 0.15
part reel_in_rattle 0.45 pinknoise -- bandpass 2400 1200 tremolo 24 100 fade 0.01 0.45 0.15
mix reel_in reel_in_clicks:0.4 reel_in_rattle:1.0
encode reel_in reel_in $EFFECT_QUALITY

# Miss: the kunai back in hand with nothing caught, a dull falling blip.
part miss_blip 0.2 triangle 480-300 -- lowpass 1600 fade q 0.005 0.2 0.16
encode miss_blip miss $EFFECT_QUALITY

# Wall crash: a low boom under crumbling noise and three cracks.
part crash_boom 0.45 sine 95-38 -- fade 0 0.45 0.42
part crash_rubble 0.7 brownnoise -- lowpass 1800 fade 0.005 0.7 0.6
part crash_crack1 0.03 whitenoise -- highpass 1500 fade 0 0.03 0.028
part crash_crack2 0.03 whitenoise -- highpass 1200 fade 0 0.03 0.028
at crash_crack2 0.09
part crash_crack3 0.04 whitenoise -- highpass 900 fade 0 0.04 0.038
at crash_crack3 0.21
mix wall_crash crash_boom:1.0 crash_rubble:0.8 crash_crack1:0.6 crash_crack2:0.45 crash_crack3:0.35
encode wall_crash wall_crash $EFFECT_QUALITY

# ---- Fever ----

# Fever start: a rising major chord with a shimmer.
part fever_rise_a 0.65 sine 220-440 -- fade 0.05 0.65 0.25
part fever_rise_b 0.65 sine 277-554 -- fade 0.05 0.65 0.25
part fever_rise_c 0.65 sine 330-660 -- fade 0.05 0.65 0.25
part fever_shimmer 0.65 whitenoise -- highpass 6000 fade h 0.3 0.65 0.3
mix fever_start fever_rise_a:1.0 fever_rise_b:0.8 fever_rise_c:0.7 fever_shimmer:0.15
encode fever_start fever_start $EFFECT_QUALITY

# Fever loop: one second that repeats without a seam: whole cycles of every tone and of the pulse,
# cut from the second second so the filter has settled.
part fever_loop_saw 2.0 sawtooth 110 -- lowpass 1100 tremolo 8 60 trim 1 1
part fever_loop_sine 2.0 sine 220 -- tremolo 8 40 trim 1 1
mix fever_loop fever_loop_saw:1.0 fever_loop_sine:0.6
encode fever_loop fever_loop $EFFECT_QUALITY

# Fever end: the chord falls away.
part fever_fall_a 0.45 triangle 660-220 -- fade 0.005 0.45 0.3
part fever_fall_b 0.45 sine 440-165 -- fade 0.005 0.45 0.3
mix fever_end fever_fall_a:1.0 fever_fall_b:0.7
encode fever_end fever_end $EFFECT_QUALITY

# ---- The race's moments ----

# Race start (the first touch): a bright two-tone "go".
part start_low 0.12 square 660 -- lowpass 3000 fade 0.005 0.12 0.04
part start_high 0.32 square 1320 -- lowpass 3500 fade 0.005 0.32 0.25
at start_high 0.1
mix race_start start_low:0.8 start_high:1.0
encode race_start race_start $EFFECT_QUALITY

# Finish line crossed: a plucked bell.
part finish_a 0.7 pluck %15 -- fade 0 0.7 0.3
part finish_b 0.7 pluck %19 -- fade 0 0.7 0.3
at finish_b 0.06
mix finish finish_a:1.0 finish_b:0.8
encode finish finish $EFFECT_QUALITY

# Win: a fanfare, C E G rising to a held C chord.
fanfare_note() {  # NAME START SECONDS SEMITONES_FROM_A4
  part "$1_sq" "$3" square "%$4" -- lowpass 2400 fade 0.01 "$3" 0.08
  part "$1_pl" "$3" pluck "%$4" -- fade 0 "$3" 0.08
  mix "$1" "$1_sq:0.6" "$1_pl:0.8"
  at "$1" "$2"
}
fanfare_note win_c 0.00 0.16 3
fanfare_note win_e 0.15 0.16 7
fanfare_note win_g 0.30 0.16 10
fanfare_note win_hi 0.45 1.15 15
fanfare_note win_hi_e 0.45 1.15 10
fanfare_note win_low 0.45 1.15 3
mix win win_c:1.0 win_e:1.0 win_g:1.0 win_hi:1.0 win_hi_e:0.7 win_low:0.6
encode win win $EFFECT_QUALITY fade 0 1.6 0.5

# Loss: a descending sting that ends on a wobbling low note.
sting_note() {  # NAME START SECONDS SEMITONES_FROM_A4
  part "$1" "$3" triangle "%$4" -- lowpass 1800 fade 0.01 "$3" 0.06
  at "$1" "$2"
}
sting_note lose_1 0.00 0.22 -2
sting_note lose_2 0.22 0.22 -3
sting_note lose_3 0.44 0.22 -4
part lose_4 0.75 triangle %-5 -- lowpass 1600 tremolo 6 50 fade 0.01 0.75 0.4
at lose_4 0.66
mix lose lose_1:1.0 lose_2:1.0 lose_3:1.0 lose_4:1.0
encode lose lose $EFFECT_QUALITY

# Pop-up buttons: a short click.
part button_tick 0.06 sine 1250 -- fade 0 0.06 0.055
part button_noise 0.015 whitenoise -- highpass 3000 fade 0 0.015 0.014
mix button button_tick:1.0 button_noise:0.4
encode button button $EFFECT_QUALITY

# The HUD's toggles: a lighter, higher tick.
part toggle_tick 0.04 sine 1900 -- fade 0 0.04 0.037
encode toggle_tick toggle $EFFECT_QUALITY

# Tutorial start: a gentle two-note chime.
part tutorial_a 0.45 pluck %12 -- fade 0 0.45 0.3
part tutorial_b 0.5 pluck %19 -- fade 0 0.5 0.35
at tutorial_b 0.13
mix tutorial tutorial_a:1.0 tutorial_b:0.9
encode tutorial tutorial $EFFECT_QUALITY

# ---- Music: 16 s at 120 beats a minute (eight bars of A minor, F, C, G), one seamless loop ----

BEAT=0.5
BARS=8
LOOP_SECONDS=16
# Bass root of each bar, semitones from A4.
BASS=(-24 -24 -28 -28 -21 -21 -26 -26)
# The chord of each bar: three tones, semitones from A4.
CHORDS=("0 3 7" "0 3 7" "-4 0 3" "-4 0 3" "3 7 10" "3 7 10" "-2 2 5" "-2 2 5")
music_layers=()
for bar in $(seq 0 $((BARS - 1))); do
  for beat in 0 1 2 3; do
    start=$(echo "($bar * 4 + $beat) * $BEAT" | bc -l)
    n="b${bar}_${beat}"
    # Kick on every beat, bass on every beat, a hi-hat between beats.
    part "${n}_kick" 0.16 sine 130-45 -- fade 0 0.16 0.15
    at "${n}_kick" "$start"
    root=${BASS[$bar]}
    [ "$beat" -eq 3 ] && root=$((root + 7))
    part "${n}_bass" 0.42 pluck "%$root" -- lowpass 900 fade 0 0.42 0.2
    at "${n}_bass" "$start"
    part "${n}_hat" 0.04 whitenoise -- highpass 7000 fade 0 0.04 0.038
    at "${n}_hat" "$(echo "$start + $BEAT / 2" | bc -l)"
    music_layers+=("${n}_kick:0.9" "${n}_bass:0.8" "${n}_hat:0.25")
  done
  # A soft chord over the whole bar.
  chord_start=$(echo "$bar * 4 * $BEAT" | bc -l)
  i=0
  for tone in ${CHORDS[$bar]}; do
    part "c${bar}_${i}" 1.95 triangle "%$tone" -- lowpass 1400 fade 0.15 1.95 0.4
    at "c${bar}_${i}" "$chord_start"
    music_layers+=("c${bar}_${i}:0.22")
    i=$((i + 1))
  done
done
mix music_raw "${music_layers[@]}"
# Exactly LOOP_SECONDS long: padded with silence, then cut.
sox -R "$TMP/music_raw.wav" "$TMP/music_padded.wav" pad 0 1
sox -R "$TMP/music_padded.wav" "$TMP/music.wav" trim 0 $LOOP_SECONDS
encode music music $MUSIC_QUALITY

# The mixer's headroom rule assumes no file peaks above MAX_PEAK_DB.
for file in "$OUT"/*.ogg; do
  peak=$(sox "$file" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
  if [ "$(echo "$peak > $MAX_PEAK_DB" | bc -l)" -eq 1 ]; then
    echo "make_sounds: $(basename "$file") peaks at $peak dBFS, above $MAX_PEAK_DB" >&2
    exit 1
  fi
done

if [ "${1:-}" = "--stats" ]; then
  total=0
  printf '%-14s %8s %9s %9s %8s\n' file seconds "peak dB" "RMS dB" bytes
  for file in "$OUT"/*.ogg; do
    stats=$(sox "$file" -n stats 2>&1)
    peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
    rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
    seconds=$(soxi -D "$file")
    bytes=$(stat -c %s "$file")
    total=$((total + bytes))
    printf '%-14s %8.3f %9s %9s %8d\n' "$(basename "$file" .ogg)" "$seconds" "$peak" "$rms" "$bytes"
  done
  echo "total bytes: $total"
fi
