#!/usr/bin/env bash
# Starts the game in a window, or, with no display, a headless autoplayed race.
set -euo pipefail
binary="$1"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$binary"
fi
echo "play: no display found (DISPLAY and WAYLAND_DISPLAY are unset)."
echo "play: running a headless autoplayed race instead. For a window, run 'make play' in a desktop"
echo "play: session, or under a virtual display: xvfb-run -s '-screen 0 540x960x24' make play"
exec "$binary" --headless --autoplay --races 1
