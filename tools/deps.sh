#!/usr/bin/env bash
# Installs the Debian packages a task needs, skipping those already present.
#   tools/deps.sh play   building and playing the game (make play)
#   tools/deps.sh test   the above, and the tests, tools, checks and packaging (make test, make build)
#   tools/deps.sh web    the browser build and its test in Chromium (make web, make test-web)
# Safe to run again and again; it only calls apt-get when something is missing.
set -euo pipefail

# Building the game and running it in a window (the GL driver for machines without one).
PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libglm-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libcli11-dev libstb-dev
  libsdl2-dev libepoxy-dev libsdl2-ttf-dev fonts-dejavu-core libsdl2-mixer-dev
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0
)
# The tests, benchmarks, sanitizer and fuzz builds, formatting and lint, the sound tools, the
# virtual display of the window tests, and the package with its checks.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  sqlite3 sox libsox-fmt-base bc
  xvfb xauth
  locales python3 python3-jsonschema
  dpkg-dev lintian desktop-file-utils appstream
)

# The browser build: Emscripten, the source packages' tools (tools/web-deps.sh fetches and builds
# SDL2, Bullet, SQLite, FreeType, SDL2_ttf and SDL2_mixer from Debian's sources; SQLite's build
# needs tclsh), the header-only libraries and the font it packs, and Chromium with Node.js for the
# browser test (npm only when no npm is on PATH: some machines bring their own Node.js).
WEB_PACKAGES=(
  emscripten nodejs build-essential cmake ninja-build python3 dpkg-dev xz-utils tcl
  libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
  chromium
)
command -v npm >/dev/null 2>&1 || WEB_PACKAGES+=(npm)

set_name="${1:-test}"
case "$set_name" in
  play) PACKAGES=("${PLAY_PACKAGES[@]}") ;;
  test) PACKAGES=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  web) PACKAGES=("${WEB_PACKAGES[@]}") ;;
  *) echo "usage: tools/deps.sh [play|test|web]" >&2; exit 2 ;;
esac

# The saved-text tests also run under a locale whose decimal separator is a comma.
COMMA_LOCALE=de_DE.UTF-8

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

ensure_comma_locale() {
  if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "deps: locale $COMMA_LOCALE is missing; the comma-locale tests will be skipped (run as root to add it)" >&2
    return 0
  fi
  echo "deps: generating locale $COMMA_LOCALE"
  ${SUDO:-} localedef -i de_DE -f UTF-8 "$COMMA_LOCALE" || \
    echo "deps: could not generate $COMMA_LOCALE; the comma-locale tests will be skipped" >&2
}

# Only the tests read numbers under a comma locale.
ensure_test_locale() {
  if [ "$set_name" = test ]; then ensure_comma_locale; fi
}

if [ ${#missing[@]} -eq 0 ]; then
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && SUDO="sudo"
  ensure_test_locale
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "deps: missing packages: ${missing[*]}" >&2
    echo "deps: run this script as root (or install sudo) so it can install them." >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "deps: install failed; refreshing the package lists and trying once more" >&2
  $SUDO apt-get update
  if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    echo "deps: could not install: ${missing[*]}" >&2
    echo "deps: check the network and apt sources, then run 'tools/deps.sh' again." >&2
    exit 1
  fi
fi

ensure_test_locale
