#!/usr/bin/env bash
# The installed game, away from its source tree: `cmake --install` into a staging prefix, the
# installed desktop entry and metainfo validated, then the source tree moved out of reach (renamed
# for the run, put back on every way out) and an autoplayed race played headless from another
# directory with nothing but the installed files.
#   tools/install_check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree="$(pwd)"
build="$(cd "${1:-build}" && pwd)"
stage="$(mktemp -d)"
app_id=com.osprelgames.KunaiRace
status=0
fail() { echo "install_check: $*"; status=1; }

cmake --install "$build" --prefix "$stage/usr" >"$stage/install.log"
for path in bin/kunai-race share/kunai-race/levels/catalogue.json share/kunai-race/levels/level.schema.json \
            share/kunai-race/sprites/aim_marker.png share/kunai-race/sounds/music.ogg \
            share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
            share/icons/hicolor/64x64/apps/$app_id.png share/icons/hicolor/scalable/apps/$app_id.svg \
            share/man/man6/kunai-race.6.gz share/doc/kunai-race/copyright; do
  [ -e "$stage/usr/$path" ] || fail "not installed: $path"
done
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" >"$stage/appstream.log" ||
  { cat "$stage/appstream.log"; fail "appstreamcli validate failed"; }

away="$source_tree.away-$$"
mv "$source_tree" "$away"
trap 'mv "$away" "$source_tree"; rm -rf "$stage"' EXIT
mkdir -p "$stage/elsewhere" && cd "$stage/elsewhere"
if XDG_STATE_HOME="$stage/state" "$stage/usr/bin/kunai-race" --headless --autoplay --races 1 \
     --data-dir "$stage/data" -v >"$stage/run.log" 2>&1; then
  grep -q "^race 1: level 1" "$stage/run.log" || fail "the installed game played no race"
  grep -q "Assets: $stage/usr/share/kunai-race$" "$stage/run.log" || fail "the installed assets were not the ones used"
  grep -q "started: --headless" "$stage/state/kunai-race/kunai-race.log" || fail "no log file in XDG_STATE_HOME"
else
  cat "$stage/run.log"
  fail "the installed game failed"
fi
"$stage/usr/bin/kunai-race" --check-levels "$stage/usr/share/kunai-race/levels" >"$stage/check.log" ||
  { cat "$stage/check.log"; fail "the installed levels do not check"; }
[ "$("$stage/usr/bin/kunai-race" --version)" = "kunai-race $(sed -n 's/^kunai-race (\([^)]*\)).*/\1/p' "$away/dist/changelog" | head -1)" ] ||
  fail "--version does not match the changelog"
cd /
[ $status -eq 0 ] && echo "install_check: the installed game plays without its source tree"
exit $status
