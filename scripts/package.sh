#!/usr/bin/env bash
# Makes the release packages of this checkout in dist/:
#   tollenvarine-X.Y.Z-windows-x64.zip   Tollenvarine/ with the show, libmpg123-0.dll, a
#                                         README.txt, the stand-in score in Data/, the show's
#                                         LICENSE.txt and the third-party licences (and
#                                         libmpg123's source)
#   tollenvarine-X.Y.Z-web.zip           tollenvarine/, the page for any static web server,
#                                         with the stand-in score, a README.txt, LICENSE.txt
#                                         and the licences (and libmpg123's source)
#   tollenvarine_X.Y.Z_amd64.deb          made by CPack (cmake/packaging.cmake)
#   SHA256SUMS
# Builds what is missing first (the release, Windows and web builds). Every time stamp is
# the last commit's, so two runs on the same commit give the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export TZ=UTC LC_ALL=C

"$root/scripts/setup.sh" release > /dev/null
exe=$("$root/scripts/build-windows.sh" | tail -n1)
deps=$("$root/scripts/build-windows-deps.sh" | tail -n1)
web=$("$root/scripts/build-web.sh" | tail -n1)
webDeps=$("$root/scripts/build-web-deps.sh" | tail -n1)
build=$root/build/release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $build" >&2; exit 1; }

dist=$root/dist
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$dist"
mkdir -p "$dist"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; exit 1; }
deb=tollenvarine_${version}_amd64.deb
cp "$work/deb/$deb" "$dist/"

# The Windows folder: the show, its library, the stand-in score and the licences.
folder=$work/zip/Tollenvarine
mkdir -p "$folder/Data" "$folder/licences/libmpg123-source"
cp "$exe" "$deps/bin/libmpg123-0.dll" "$folder/"
sed -e "s/@PROJECT_VERSION@/$version/" -e 's/$/\r/' "$root/packaging/README-windows.txt" \
    > "$folder/README.txt"
sed -e 's/$/\r/' "$root/LICENSE" > "$folder/LICENSE.txt"
cp "$build/stand-in/Data/Brennwald_Spot.mp3" "$folder/Data/"
cp "$deps"/share/licences/* "$folder/licences/"
cp "$deps"/share/sources/mpg123/* "$folder/licences/libmpg123-source/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licences/gcc-runtime-libraries.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$folder/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$folder/licences/dejavu-fonts.txt"
# Each zip: its folder's files with one time stamp and fixed modes, sorted into the zip
# without extra fields or directory entries. ZipFolder DIR NAME ZIP [PROGRAM...].
ZipFolder() {
    find "$1" -type d -exec chmod 755 {} +
    find "$1" -type f -exec chmod 644 {} +
    [ $# -le 3 ] || chmod 755 "${@:4}"
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$1" && find "$2" -type f | sort | zip -X -D -q -@ "$dist/$3")
}
zip=tollenvarine-${version}-windows-x64.zip
ZipFolder "$work/zip" Tollenvarine "$zip" "$folder/tollenvarine.exe" "$folder/libmpg123-0.dll"

# The web page: the release's files as the build names them (the stand-in score among them)
# and the service worker that keeps them for offline play.
page=$work/web/tollenvarine
mkdir -p "$page/licences/libmpg123-source"
while read -r file; do cp "$web/$file" "$page/"; done < "$web/release-files.txt"
cp "$web/worker.js" "$page/"
sed -e "s/@PROJECT_VERSION@/$version/" "$root/packaging/README-web.txt" > "$page/README.txt"
cp "$root/LICENSE" "$page/LICENSE.txt"
cp "$webDeps"/share/licences/* "$page/licences/"
cp "$webDeps"/share/sources/mpg123/* "$page/licences/libmpg123-source/"
cp /usr/share/doc/emscripten/copyright "$page/licences/emscripten.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$page/licences/dejavu-fonts.txt"
webZip=tollenvarine-${version}-web.zip
ZipFolder "$work/web" tollenvarine "$webZip"

(cd "$dist" && sha256sum "$zip" "$webZip" "$deb" > SHA256SUMS)
cat "$dist/SHA256SUMS"
