#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, SDL2_ttf with FreeType, SDL2_mixer, Bullet,
# SQLite) with Emscripten, from Debian's source packages, into a static prefix:
#   tools/web-deps.sh [PREFIX_PARENT]
# The default folder is ${XDG_CACHE_HOME:-~/.cache}/kunai-race/web-deps (WEB_DEPS overrides it), so
# every checkout and `make clean` keep it. A library already built for the same Debian version is
# skipped, so a second run does nothing. Emscripten's own ports download their sources from the
# internet, which these machines cannot reach; only the Debian archive is needed here.
# The header-only libraries (GLM, nlohmann-json, CLI11, stb) come from their installed Debian
# packages: the prefix only links to them, since Emscripten must not see the rest of /usr/include.
set -euo pipefail
cd "$(dirname "$0")/.."

root="${1:-${WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/kunai-race/web-deps}}"
mkdir -p "$root"
root="$(cd "$root" && pwd)"
prefix="$root/prefix"
src="$root/src"
apt_dir="$root/apt"
jobs="${JOBS:-4}"
mkdir -p "$prefix/include" "$prefix/lib" "$src"

# Emscripten's JavaScript tools need Debian's node modules (acorn) when the node on PATH is not
# Debian's own.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v emcmake >/dev/null || { echo "web-deps: emcmake not found; run 'tools/deps.sh web'" >&2; exit 1; }

# One optimisation for every library; the game's own code picks its own at link time.
export CFLAGS="-O2"
export CXXFLAGS="-O2"

# apt-get with a private source index of the machine's own Debian archive: the system's apt
# configuration is left alone, and no root is needed.
apt_private() {
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o Debug::NoLocking=true ${apt_sandbox[@]+"${apt_sandbox[@]}"} "$@"
}
# As root, apt hands downloads to its _apt user, who may not enter this folder.
apt_sandbox=()
[ "$(id -u)" -eq 0 ] && apt_sandbox=(-o APT::Sandbox::User=root)

# The index is read once per run (a stamp, since fetch runs in a subshell).
index_stamp="$apt_dir/.index-read-$$"
ensure_source_index() {
  [ -f "$index_stamp" ] && return 0
  rm -f "$apt_dir"/.index-read-*
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local made=0
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$list" > "$apt_dir/sources/$(basename "$list")"
    made=1
  done
  if [ -f /etc/apt/sources.list ]; then
    # One-line lists: every "deb" line as a "deb-src" line.
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list > "$apt_dir/sources/one-line.list"
    [ -s "$apt_dir/sources/one-line.list" ] && made=1
  fi
  [ "$made" = 1 ] || { echo "web-deps: no Debian sources in /etc/apt to read" >&2; exit 1; }
  echo "web-deps: reading the Debian source index"
  apt_private update -qq
  touch "$index_stamp"
}

# fetch PACKAGE: the unpacked source tree's path on stdout (downloaded once).
fetch() {
  local package="$1" dir
  dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${package}-[0-9]*" | sort | tail -n 1)"
  if [ -z "$dir" ]; then
    ensure_source_index >&2
    echo "web-deps: fetching the source of $package" >&2
    (cd "$src" && apt_private source -qq "$package" > "$src/fetch-$package.log" 2>&1) ||
      { tail -20 "$src/fetch-$package.log" >&2; exit 1; }
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${package}-[0-9]*" | sort | tail -n 1)"
  fi
  [ -n "$dir" ] || { echo "web-deps: no source tree for $package" >&2; exit 1; }
  echo "$dir"
}

# A library's stamp holds its source tree's name and how it was built (the options, the compiler),
# so a new Debian version, other options or another Emscripten build it again.
done_stamp() { echo "$prefix/.built-$1"; }
recipe() { echo "$(basename "$1") $(emcc -dumpversion) ${*:2}"; }
# built NAME DIR [OPTIONS...]: true when NAME was built from this source tree this way.
built() { [ -f "$(done_stamp "$1")" ] && [ "$(cat "$(done_stamp "$1")")" = "$(recipe "${@:2}")" ]; }
mark_built() { recipe "${@:2}" > "$(done_stamp "$1")"; }

# cmake_lib NAME DIR [CMAKE OPTIONS...]: configures, builds and installs a CMake project, unless it
# was built so before.
cmake_lib() {
  local name="$1" dir="$2"
  built "$@" && return 0
  shift 2
  echo "web-deps: building $name from $(basename "$dir") (a few minutes)"
  rm -rf "$dir/build-web"
  emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$dir/build-web.log" 2>&1 ||
    { tail -30 "$dir/build-web.log"; exit 1; }
  cmake --build "$dir/build-web" -j "$jobs" >> "$dir/build-web.log" 2>&1 ||
    { tail -30 "$dir/build-web.log"; exit 1; }
  cmake --install "$dir/build-web" >> "$dir/build-web.log" 2>&1 ||
    { tail -30 "$dir/build-web.log"; exit 1; }
  mark_built "$name" "$dir" "$@"
}

build_sdl2() {
  local dir
  dir="$(fetch libsdl2)"
  cmake_lib sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_freetype() {
  local dir
  dir="$(fetch freetype)"
  # Only the TrueType font the game ships: no compressed fonts, no PNG glyphs, no shaping.
  cmake_lib freetype "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  local dir
  dir="$(fetch libsdl2-ttf)"
  cmake_lib sdl2_ttf "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

build_sdl2_mixer() {
  local dir
  dir="$(fetch libsdl2-mixer)"
  # The game's sounds are Ogg Vorbis, decoded by the stb_vorbis copy SDL2_mixer carries; every
  # other format is off.
  cmake_lib sdl2_mixer "$dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF
}

build_bullet() {
  local dir
  dir="$(fetch bullet)"
  # The three libraries the game uses (collision, dynamics, linear maths), in the same single
  # precision as Debian's desktop build.
  cmake_lib bullet "$dir" -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=ON
}

build_sqlite() {
  local dir
  dir="$(fetch sqlite3)"
  local flags=(-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0)
  built sqlite "$dir" "${flags[@]}" && return 0
  echo "web-deps: building sqlite from $(basename "$dir")"
  local out="$dir/build-web"
  rm -rf "$out" && mkdir -p "$out"
  # The amalgamation is generated by SQLite's own build with the host compiler (it needs tclsh),
  # then compiled alone with emcc: the browser build has no threads and no loadable extensions.
  (cd "$out" && ../configure --disable-tcl --disable-load-extension --disable-threadsafe > configure.log 2>&1 &&
    make sqlite3.c > make.log 2>&1) || { tail -30 "$out"/*.log; exit 1; }
  emcc "${flags[@]}" -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$prefix/include/"
  mark_built sqlite "$dir" "${flags[@]}"
}

# The header-only libraries, linked from their Debian packages with their CMake package files.
link_headers() {
  local dir
  for dir in glm nlohmann CLI stb; do
    [ -d "/usr/include/$dir" ] || { echo "web-deps: /usr/include/$dir missing; run 'tools/deps.sh web'" >&2; exit 1; }
    ln -sfn "/usr/include/$dir" "$prefix/include/$dir"
  done
  mkdir -p "$prefix/share/cmake"
  for dir in glm nlohmann_json CLI11; do
    ln -sfn "/usr/share/cmake/$dir" "$prefix/share/cmake/$dir"
  done
}

link_headers
build_sqlite
build_bullet
build_sdl2
build_freetype
build_sdl2_ttf
build_sdl2_mixer
echo "web-deps: ready in $prefix"
