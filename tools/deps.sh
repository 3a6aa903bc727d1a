#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already present.
# Safe to run again and again; it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  libglm-dev libbullet-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libcli11-dev libstb-dev
  libsdl2-dev libepoxy-dev libsdl2-ttf-dev fonts-dejavu-core
  libsdl2-mixer-dev sox libsox-fmt-base bc
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  locales
)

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

if [ ${#missing[@]} -eq 0 ]; then
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && SUDO="sudo"
  ensure_comma_locale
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

ensure_comma_locale
