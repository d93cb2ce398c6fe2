#!/usr/bin/env bash
# Builds static libmpg123 for WebAssembly with Debian's emscripten from Debian's own source
# package (apt-get source) into a cached prefix, with its licence (share/licences) and its
# source as built (share/sources); prints that prefix as the last line.
# Installs no packages, never touches /etc/apt (deb-src lines live in a private apt state) and
# never lets emscripten download or build into its cache.
# Usage: scripts/build-web-deps.sh [--rebuild]   (cache: $TOLLENVARINE_WEB_DEPS_CACHE or
#        ${XDG_CACHE_HOME:-~/.cache}/tollenvarine/web-deps)
set -euo pipefail
shopt -s inherit_errexit
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=deps-common.sh
source "$here/deps-common.sh"

DepsOpen web-deps "${TOLLENVARINE_WEB_DEPS_CACHE:-}" "$@"
DepsNeed emcc emconfigure emmake emar node apt-get dpkg-source dpkg-parsechangelog make tar bzip2 xz flock

# Emscripten's version and that of the clang it compiles with join the stamp: a new compiler
# rebuilds the prefix, as a change to this script or deps-common.sh does.
toolchain=$(dpkg-query -W -f='${Version} ' emscripten clang-14 2> /dev/null ||
    emcc --version | head -n 1)
stamp=$(DepsStamp "${BASH_SOURCE[0]}" "$toolchain")
if ! NeedsBuild "$cache" "$stamp" $rebuild; then
    echo "$prefix"
    exit 0
fi

work=$cache/work
rm -rf "$work"
mkdir -p "$work/stage/include" "$work/stage/lib/pkgconfig"
stage=$work/stage
log=$work/build.log
: > "$log"
trap 'if [ $? != 0 ]; then Say "failed; see $log (work tree kept in $work)"; tail -n 30 "$log" >&2; fi' EXIT

# Debian's emscripten runs its JavaScript steps with node, which must find Debian's modules
# (acorn) even when node is not Debian's own. Its cache of system libraries is frozen: a
# missing library fails the build instead of being built or downloaded.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_FROZEN_CACHE=1

PrepareSources "$work" "$log"
Say "fetching the mpg123 source"
mpg123=$(FetchSource "$work" "$log" mpg123)
mpg123Version=$(dpkg-parsechangelog -l "$mpg123/debian/changelog" -S Version)

# Only libmpg123, static: the web build decodes and plays through its platform layer. The
# work tree's path (in the cache) is kept out of its __FILE__ strings, so that a cache
# rebuilt anywhere gives the same bytes. The
# configure script knows no WebAssembly host; 32-bit x86 Linux has the same type sizes, and
# the generic floating-point decoder keeps its x86 assembly out.
Say "building libmpg123 $mpg123Version with emscripten $(emcc -dumpversion)"
mkdir -p "$work/mpg123-build"
(cd "$work/mpg123-build" &&
    emconfigure "$mpg123/configure" --host=i686-pc-linux-gnu CFLAGS="-O2 -ffile-prefix-map=$work=." --prefix=/ \
        --enable-static --disable-shared --enable-modules=no --with-cpu=generic_fpu \
        --with-audio=dummy --enable-network=no --disable-dependency-tracking &&
    emmake make -j2 src/libmpg123/libmpg123.la) >> "$log" 2>&1
cp "$work/mpg123-build/src/libmpg123/.libs/libmpg123.a" "$stage/lib/"
cp "$work/mpg123-build/src/libmpg123/mpg123.h" "$mpg123/src/libmpg123/fmt123.h" "$stage/include/"
# Libs names the archive by its path: under emcmake, CMake looks for a -l library only inside
# emscripten's own sysroot, so pkg_check_modules(IMPORTED_TARGET) would drop a -L/-l pair.
# shellcheck disable=SC2016  # ${pcfiledir} and ${libdir} are pkg-config's, written as they stand
sed -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e 's|^Libs:.*|Libs: ${libdir}/libmpg123.a|' \
    "$work/mpg123-build/libmpg123.pc" > "$stage/lib/pkgconfig/libmpg123.pc"

# libmpg123 is LGPL 2.1 and linked into the web build: its licence and its source as built go
# with it.
SaveSource "$work" mpg123 "$mpg123Version" "$stage/share/sources/mpg123"
mkdir -p "$stage/share/licences"
cp "$mpg123/debian/copyright" "$stage/share/licences/libmpg123.txt"
cp "$mpg123/COPYING" "$stage/share/licences/libmpg123-COPYING.txt"

printf 'mpg123 %s\n' "$mpg123Version" > "$stage/versions.txt"
trap - EXIT
InstallPrefix "$cache" "$stamp"
Say "done (mpg123 $mpg123Version)"
echo "$prefix"
