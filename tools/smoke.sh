#!/usr/bin/env bash
# Smoke test of the real window: plays an autoplayed race under Xvfb (or SDL's offscreen driver
# when xvfb-run is missing), takes screenshots at set frames and checks that each shows the scene,
# the finish's frame its level framing and flat ring, the pop-up's frame its opaque card.
# The sound goes through the real mixer to SDL's disk driver; the longest run's output must be
# audible and must not clip. Then every scene of the kit's sandbox, its player pushed by the W key
# for a second and a half, is shot and checked the same way, and the presentation scene once more with
# its emoji bubble and red border up.
#   tools/smoke.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-$build/smoke-window}"
binary="$build/kunai-race"
[ -x "$binary" ] || { echo "smoke: $binary is missing; build first (make build)"; exit 2; }
mkdir -p "$out"
rm -rf "$out/data" && mkdir -p "$out/data"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
# The runs' log files stay with the smoke test's output.
export XDG_STATE_HOME="$out/state"

sandbox="$build/kit-sandbox"
[ -x "$sandbox" ] || { echo "smoke: $sandbox is missing; build first (make build)"; exit 2; }

# run PROGRAM ARGS...: in a window under Xvfb, or offscreen without it.
run_program() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    echo "smoke: xvfb-run not found; rendering through SDL's offscreen driver"
    SDL_VIDEODRIVER=offscreen "$@"
  fi
}
run() { run_program "$binary" "$@"; }

status=0
# Every window frame is 1/60 s of game time (--fixed-step), so frame N is the moment the headless run
# reaches at frame N: the headless race says in which frame the player finishes.
finish=$("$binary" --headless --autoplay --seed 3 --races 1 --data-dir "$out/data" |
         sed -n 's/^race 1: .*, frame \([0-9]*\)$/\1/p')
[ -n "$finish" ] || { echo "smoke: the headless race did not say its finish frame"; exit 1; }
rm -rf "$out/data" && mkdir -p "$out/data"
# Start (tutorial shown), early race, mid race, the end framing settled after the finish, and the
# level-up pop-up (shown 1.5 s after the finish until the autoplayer presses it 0.8 s later).
for entry in 20: 150: 330: $((finish + 75)):--finish $((finish + 100)):--popup; do
  frame="${entry%%:*}"
  check="${entry#*:}"
  shot="$out/frame_$frame.png"
  rm -rf "$out/data" && mkdir -p "$out/data"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio_$frame.raw" \
  run --autoplay --seed 3 --fixed-step --data-dir "$out/data" --frames $((frame + 2)) \
      --screenshot "$shot" --at-frame "$frame" >"$out/frame_$frame.log" 2>&1 || {
    echo "smoke: the run for frame $frame failed:"; tail -20 "$out/frame_$frame.log"; status=1; continue; }
  python3 tools/check_screenshot.py "$shot" $check || status=1
  # A normal start says nothing but warnings and errors (the terminal's log level).
  if grep -q '^\[Info\]' "$out/frame_$frame.log"; then
    echo "smoke: information lines on a normal start:"; grep '^\[Info\]' "$out/frame_$frame.log"; status=1
  fi
done
# 16-bit stereo at 44.1 kHz: the race start, throws and smashes are in it, and nothing at full scale.
python3 - "$out/audio_330.raw" <<'PY' || status=1
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
peak = max((abs(s) for s in samples), default=0)
print(f"smoke: {len(samples) / 2 / 44100:.1f} s of sound, peak {peak / 32768:.3f} of full scale")
if peak < 1000 or peak >= 32767:
    sys.exit("smoke: the sound is silent or clipped")
PY
# The sandbox: each scene 90 frames in, with W held from frame 5 (the virtual finger, or the snake's
# speed), so the shot shows the scene in motion.
printf '5 keydown W\n' >"$out/sandbox_input.txt"
for scene in $("$sandbox" --list-scenes); do
  shot="$out/sandbox_$scene.png"
  run_program "$sandbox" --scene "$scene" --input "$out/sandbox_input.txt" --frames 92 --fixed-step \
      --screenshot "$shot" --at-frame 90 >"$out/sandbox_$scene.log" 2>&1 || {
    echo "smoke: the sandbox run of $scene failed:"; tail -20 "$out/sandbox_$scene.log"; status=1; continue; }
  python3 tools/check_screenshot.py "$shot" --sandbox || status=1
done
# The presentation scene with the emoji bubble and the wrong-action border shown (E and N at frame 60).
printf '60 keytap E\n60 keytap N\n' >"$out/sandbox_feedback_input.txt"
shot="$out/sandbox_feedback.png"
if run_program "$sandbox" --scene presentation --input "$out/sandbox_feedback_input.txt" --frames 92 --fixed-step \
    --data-dir "$out/data" --screenshot "$shot" --at-frame 90 >"$out/sandbox_feedback.log" 2>&1; then
  python3 tools/check_screenshot.py "$shot" --sandbox --feedback || status=1
else
  echo "smoke: the sandbox's feedback run failed:"; tail -20 "$out/sandbox_feedback.log"; status=1
fi
[ "$status" = 0 ] && echo "smoke: every screenshot shows the scene ($out)"
exit "$status"
