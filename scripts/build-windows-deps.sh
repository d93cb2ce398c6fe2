#!/usr/bin/env bash
# Cross-builds static GLEW, zlib and libpng and the libmpg123 DLL for the Windows x86_64
# build from Debian's own source packages (apt-get source) into a cached prefix, with their
# licences (share/licences) and libmpg123's source (share/sources); prints that prefix as
# the last line. (zlib and libpng are for the Windows frame renderer's pictures.)
# Installs no packages and never touches /etc/apt: deb-src lines live in a private apt state
# (scripts/deps-common.sh).
# Usage: scripts/build-windows-deps.sh [--rebuild]   (cache: $TOLLENVARINE_DEPS_CACHE or
#        ${XDG_CACHE_HOME:-~/.cache}/tollenvarine/windows-deps)
set -euo pipefail
shopt -s inherit_errexit
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=deps-common.sh
source "$here/deps-common.sh"

host=x86_64-w64-mingw32
cc=$host-gcc-posix
DepsOpen windows-deps "${TOLLENVARINE_DEPS_CACHE:-}" "$@"
DepsNeed "$cc" "$host-ar" "$host-ranlib" "$host-strip" apt-get dpkg-source dpkg-parsechangelog make patch tar bzip2 xz flock

# The cross toolchain's versions join the stamp: a new compiler rebuilds the prefix, as a
# change to this script or deps-common.sh does.
toolchain=$(dpkg-query -W -f='${Version} ' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
    2> /dev/null || "$cc" --version | head -n 1)
stamp=$(DepsStamp "${BASH_SOURCE[0]}" "$toolchain")
if ! NeedsBuild "$cache" "$stamp" $rebuild; then
    echo "$prefix"
    exit 0
fi

work=$cache/work
rm -rf "$work"
mkdir -p "$work/stage/include/GL" "$work/stage/lib/pkgconfig" "$work/stage/lib/cmake/glew"
stage=$work/stage
log=$work/build.log
: > "$log"
trap 'if [ $? != 0 ]; then Say "failed; see $log (work tree kept in $work)"; tail -n 30 "$log" >&2; fi' EXIT

PrepareSources "$work" "$log"

Say "fetching glew, mpg123, zlib and libpng sources"
glew=$(FetchSource "$work" "$log" glew)
mpg123=$(FetchSource "$work" "$log" mpg123)
zlib=$(FetchSource "$work" "$log" zlib)
libpng=$(FetchSource "$work" "$log" libpng1.6)
Version() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }
glewVersion=$(Version "$glew")
mpg123Version=$(Version "$mpg123")
zlibVersion=$(Version "$zlib")
libpngVersion=$(Version "$libpng")

# The work tree's path, which lies in the cache, is not written into what is built (assert
# and error messages carry __FILE__): a cache rebuilt anywhere gives the same bytes.
cflags=(-O2 "-ffile-prefix-map=$work=.")

Say "building GLEW $glewVersion"
"$cc" "${cflags[@]}" -DGLEW_STATIC -DGLEW_NO_GLU -I"$glew/include" -c "$glew/src/glew.c" \
    -o "$work/glew.o" >> "$log" 2>&1
"$host-ar" rcs "$stage/lib/libglew32.a" "$work/glew.o"
cp "$glew/include/GL/glew.h" "$glew/include/GL/wglew.h" "$stage/include/GL/"
cat > "$stage/lib/pkgconfig/glew.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: glew
Description: The OpenGL Extension Wrangler library (static)
Version: ${glewVersion%%-*}
Cflags: -I\${includedir} -DGLEW_STATIC
Libs: -L\${libdir} -lglew32 -lopengl32
EOF
cat > "$stage/lib/cmake/glew/glew-config.cmake" <<'EOF'
# Static GLEW for the MinGW cross build: users get GLEW_STATIC and opengl32 with the target.
if(NOT TARGET GLEW::GLEW)
  get_filename_component(_glewPrefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  add_library(GLEW::GLEW STATIC IMPORTED)
  set_target_properties(GLEW::GLEW PROPERTIES
    IMPORTED_CONFIGURATIONS RELEASE
    IMPORTED_LOCATION_RELEASE "${_glewPrefix}/lib/libglew32.a"
    IMPORTED_LINK_INTERFACE_LIBRARIES_RELEASE opengl32
    INTERFACE_INCLUDE_DIRECTORIES "${_glewPrefix}/include"
    INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC
    INTERFACE_LINK_LIBRARIES opengl32)
  unset(_glewPrefix)
endif()
EOF
cat > "$stage/lib/cmake/glew/glew-config-version.cmake" <<EOF
set(PACKAGE_VERSION "${glewVersion%%-*}")
set(PACKAGE_VERSION_COMPATIBLE TRUE)
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
endif()
EOF

# Only libmpg123 is built: we decode and play through the platform layer ourselves. It is
# LGPL 2.1, so it is a DLL beside the show that a user may replace, not linked in; its
# source as built goes with it.
Say "building libmpg123 $mpg123Version"
mkdir -p "$work/mpg123-build"
(cd "$work/mpg123-build" &&
    "$mpg123/configure" --host=$host CC="$cc" CFLAGS="${cflags[*]}" LDFLAGS=-Wl,--no-insert-timestamp \
        --prefix=/ --enable-shared --disable-static --disable-modules --with-cpu=x86-64 \
        --with-audio=dummy --disable-network --disable-dependency-tracking &&
    make -j2 src/libmpg123/libmpg123.la) >> "$log" 2>&1
mkdir -p "$stage/bin"
cp "$work/mpg123-build/src/libmpg123/.libs/libmpg123-0.dll" "$stage/bin/"
# strip writes the PE header's time stamp anew, from SOURCE_DATE_EPOCH when set: 0, as the
# linker's --no-insert-timestamp leaves the show's own, so that a rebuilt cache gives the
# same DLL whenever it is built.
SOURCE_DATE_EPOCH=0 "$host-strip" --strip-unneeded "$stage/bin/libmpg123-0.dll"
cp "$work/mpg123-build/src/libmpg123/.libs/libmpg123.dll.a" "$stage/lib/"
cp "$work/mpg123-build/src/libmpg123/mpg123.h" "$mpg123/src/libmpg123/fmt123.h" "$stage/include/"
# shellcheck disable=SC2016  # ${pcfiledir} is pkg-config's, written as it stands
sed -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e '/^Libs\.private:/d' \
    "$work/mpg123-build/libmpg123.pc" > "$stage/lib/pkgconfig/libmpg123.pc"
SaveSource "$work" mpg123 "$mpg123Version" "$stage/share/sources/mpg123"

# The licences of what goes into the Windows build or beside it, as Debian ships them.
mkdir -p "$stage/share/licences"
cp "$glew/debian/copyright" "$stage/share/licences/glew.txt"
cp "$mpg123/debian/copyright" "$stage/share/licences/libmpg123.txt"
cp "$mpg123/COPYING" "$stage/share/licences/libmpg123-COPYING.txt"

Say "building zlib $zlibVersion"
# Debian's tarball has no Windows makefile; the library is its sources, compiled as they are.
zlibObjects=()
for unit in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
            inflate inftrees trees uncompr zutil; do
    "$cc" "${cflags[@]}" -c "$zlib/$unit.c" -o "$work/z-$unit.o" >> "$log" 2>&1
    zlibObjects+=("$work/z-$unit.o")
done
"$host-ar" rcs "$stage/lib/libz.a" "${zlibObjects[@]}"
cp "$zlib/zlib.h" "$zlib/zconf.h" "$stage/include/"

# libpng's own configuration as shipped (no platform probing needed), compiled as it is.
Say "building libpng $libpngVersion"
cp "$libpng/scripts/pnglibconf.h.prebuilt" "$libpng/pnglibconf.h"
pngObjects=()
for unit in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
            pngtrans pngwio pngwrite pngwtran pngwutil; do
    "$cc" "${cflags[@]}" -I"$libpng" -I"$stage/include" -c "$libpng/$unit.c" -o "$work/$unit.o" >> "$log" 2>&1
    pngObjects+=("$work/$unit.o")
done
"$host-ar" rcs "$stage/lib/libpng16.a" "${pngObjects[@]}"
cp "$libpng/png.h" "$libpng/pngconf.h" "$libpng/pnglibconf.h" "$stage/include/"

printf 'glew %s\nmpg123 %s\nzlib %s\nlibpng %s\n' "$glewVersion" "$mpg123Version" "$zlibVersion" \
    "$libpngVersion" > "$stage/versions.txt"
trap - EXIT
InstallPrefix "$cache" "$stamp"
Say "done (glew $glewVersion, mpg123 $mpg123Version, zlib $zlibVersion, libpng $libpngVersion)"
echo "$prefix"
