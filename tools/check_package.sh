#!/usr/bin/env bash
# Checks the Debian package made by `make package`: its fields and dependencies, that every file a
# desktop needs is in its place, lintian's verdict, and the desktop entry and AppStream metadata as
# shipped (desktop-file-validate, appstreamcli validate).
#   tools/check_package.sh [PACKAGE_BUILD_DIR]
set -euo pipefail
build="${1:-build-package}"
shopt -s nullglob
debs=("$build"/kunai-race_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "check_package: expected one kunai-race_*.deb in $build, found ${#debs[@]}"; exit 1; }
deb="${debs[0]}"
app_id=com.osprelgames.KunaiRace
status=0
fail() { echo "check_package: $*"; status=1; }

echo "check_package: $deb"
dpkg-deb --info "$deb"
depends="$(dpkg-deb --field "$deb" Depends)"
for needed in libsdl2 libsdl2-ttf libsdl2-mixer libbullet libsqlite3 libepoxy libstdc++6 fonts-dejavu-core libgl1; do
  grep -q "\b$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

contents="$(dpkg-deb --contents "$deb" | awk '{print $6}')"
for path in ./usr/games/kunai-race \
            ./usr/share/games/kunai-race/levels/catalogue.json \
            ./usr/share/games/kunai-race/levels/level.schema.json \
            ./usr/share/games/kunai-race/sprites/button.png \
            ./usr/share/games/kunai-race/sounds/music.ogg \
            ./usr/share/applications/$app_id.desktop \
            ./usr/share/metainfo/$app_id.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/$app_id.png \
            ./usr/share/icons/hicolor/256x256/apps/$app_id.png \
            ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            ./usr/share/man/man6/kunai-race.6.gz \
            ./usr/share/doc/kunai-race/copyright \
            ./usr/share/doc/kunai-race/changelog.gz; do
  grep -qx "$path" <<<"$contents" || fail "missing $path"
done

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
version="$(dpkg-deb --field "$deb" Version)"
changelog_version="$(gzip -dc "$unpacked/usr/share/doc/kunai-race/changelog.gz" | head -1 | sed -n 's/^kunai-race (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, the package $version"
grep -q "<release version=\"$version\"" "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no release $version"

desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate failed"
# Errors and warnings fail; lintian's informational and pedantic notes are shown, not counted.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"

[ $status -eq 0 ] && echo "check_package: $deb is fine"
exit $status
