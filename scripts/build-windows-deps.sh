#!/usr/bin/env bash
# Cross-builds static GLEW, zlib and libpng and the libmpg123 DLL for the Windows x86_64
# build from Debian's own source packages (apt-get source) into a cached prefix, with their
# licences (share/licences) and libmpg123's source (share/sources); prints that prefix as
# the last line. (zlib and libpng are for the Windows frame renderer's pictures.)
# Installs no packages and never touches /etc/apt: deb-src lines live in a private apt state.
# Usage: scripts/build-windows-deps.sh [--rebuild]   (cache: $TOLLENVARINE_DEPS_CACHE or
#        ${XDG_CACHE_HOME:-~/.cache}/tollenvarine/windows-deps)
set -euo pipefail
shopt -s inherit_errexit

host=x86_64-w64-mingw32
cc=$host-gcc-posix
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${TOLLENVARINE_DEPS_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/tollenvarine/windows-deps}
prefix=$cache/prefix
rebuild=0
case "${1:-}" in
    "") ;;
    --rebuild) rebuild=1 ;;
    *) echo "usage: $0 [--rebuild]" >&2; exit 2 ;;
esac

Say() { echo "windows-deps: $*" >&2; }
Die() { Say "error: $*"; exit 1; }

for tool in "$cc" "$host-ar" "$host-ranlib" "$host-strip" apt-get dpkg-source dpkg-parsechangelog make patch tar bzip2 xz flock; do
    command -v "$tool" > /dev/null || Die "'$tool' is missing; run scripts/setup.sh first"
done

# The stamp changes whenever this script or the cross toolchain does, so either forces a rebuild.
toolchain=$(dpkg-query -W -f='${Version} ' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
    2> /dev/null || "$cc" --version | head -n 1)
stamp="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16) $toolchain"
IsCurrent() { [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; }

if [ $rebuild = 0 ] && IsCurrent; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9> "$cache/lock"
flock 9   # two CI jobs starting together build once
if [ $rebuild = 0 ] && IsCurrent; then
    echo "$prefix"
    exit 0
fi

work=$cache/work
rm -rf "$work"
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" \
    "$work/src" "$work/stage/include/GL" "$work/stage/lib/pkgconfig" "$work/stage/lib/cmake/glew"
stage=$work/stage
log=$work/build.log
: > "$log"
trap 'if [ $? != 0 ]; then Say "failed; see $log (work tree kept in $work)"; tail -n 30 "$log" >&2; fi' EXIT

# deb-src twins of the system's deb entries for this release's suites, in both list formats.
codename=$( (. /etc/os-release && echo "${VERSION_CODENAME:-}") )
Say "deriving deb-src entries for '${codename:-any}' suites"
shopt -s nullglob
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk -v code="$codename" '
        $1 == "deb" {
            i = 2
            if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            suite = $(i + 1)
            if (code != "" && suite != code && index(suite, code "-") != 1) next
            sub(/^[ \t]*deb[ \t]/, "deb-src "); print
        }' "$list"
done > "$work/apt/sources.list.d/src.list"
for sources in /etc/apt/sources.list.d/*.sources; do
    awk -v code="$codename" '
        function Flush(   i, k, n, kept, s) {
            if (count > 0 && val["types"] ~ /(^|[ \t])deb([ \t]|$)/ &&
                tolower(val["enabled"]) !~ /no/) {
                n = split(val["suites"], s, /[ \t]+/)
                kept = ""
                for (k = 1; k <= n; k++)
                    if (s[k] != "" && (code == "" || s[k] == code || index(s[k], code "-") == 1))
                        kept = kept " " s[k]
                if (kept != "") {
                    print "Types: deb-src"
                    print "Suites:" kept
                    for (i = 1; i <= count; i++)
                        if (order[i] !~ /^(types|suites|architectures|enabled)$/)
                            print name[order[i]] ":" val[order[i]]
                    print ""
                }
            }
            count = 0; cur = ""; delete val; delete name; delete order
        }
        /^#/ { next }
        /^[ \t]*$/ { Flush(); next }
        /^[ \t]/ { if (cur != "") val[cur] = val[cur] "\n" $0; next }
        {
            c = index($0, ":"); if (c == 0) next
            cur = tolower(substr($0, 1, c - 1))
            name[cur] = substr($0, 1, c - 1); val[cur] = substr($0, c + 1); order[++count] = cur
        }
        END { Flush() }' "$sources"
done > "$work/apt/sources.list.d/src.sources"
shopt -u nullglob
[ -s "$work/apt/sources.list.d/src.list" ] || [ -s "$work/apt/sources.list.d/src.sources" ] ||
    Die "no Debian 'deb' entries found in /etc/apt/sources.list*"

apt=(apt-get -q -o "Dir::Etc::SourceList=/dev/null"
     -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
     -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
Say "fetching source indices"
"${apt[@]}" update --error-on=any >> "$log" 2>&1 || Die "could not fetch the source indices"

# Downloads and unpacks (Debian patches applied) one source package; prints its directory.
# Some mirrors lack the upstream signature (.asc) that the .dsc lists; apt has already checked
# every other file against the signed index, so an unsigned copy of the .dsc without it will do.
# A mirror may lack the newest version's files (a security update's, say): the versions
# the indices list are tried from the newest down, until one has every file but perhaps
# its upstream signature.
# DscFiles DSC: the files a .dsc lists, one a line.
DscFiles() { awk '/^Files:/ {on = 1; next} /^[^ ]/ {on = 0} on && $3 != "" {print $3}' "$1"; }
Complete() {
    local file
    while read -r file; do
        [ -f "$work/src/$file" ] || [[ "$file" == *.asc ]] || return 1
    done < <(DscFiles "$1")
}
FetchSource() {
    local pkg=$1 dsc="" dir version
    for version in $(apt-cache "${apt[@]:2}" showsrc "$pkg" 2> /dev/null \
                         | sed -n 's/^Version: //p' | sort -Vru); do
        (cd "$work/src" && "${apt[@]}" source --download-only "$pkg=$version") >> "$log" 2>&1 || true
        dsc="$work/src/${pkg}_${version#*:}.dsc"
        [ -f "$dsc" ] && Complete "$dsc" && break
        dsc=""
    done
    [ -n "$dsc" ] || Die "could not download the source of $pkg"
    local missing=0 file
    while read -r file; do
        [ -f "$work/src/$file" ] && continue
        case "$file" in
            *.asc) missing=1 ;;
            *) Die "source file $file of $pkg did not download" ;;
        esac
    done < <(DscFiles "$dsc")
    if [ $missing = 1 ]; then
        awk '/^-----BEGIN PGP SIGNED MESSAGE-----/ {skip = 1; next}
             skip && /^$/ {skip = 0; next}
             skip {next}
             /^-----BEGIN PGP SIGNATURE-----/ {exit}
             /\.asc$/ && /^ / {next}
             {print}' "$dsc" > "$dsc.unsigned"
        dsc=$dsc.unsigned
    fi
    dir="$work/src/$pkg"
    dpkg-source -x "$dsc" "$dir" >> "$log" 2>&1
    echo "$dir"
}

Say "fetching glew, mpg123, zlib and libpng sources"
glew=$(FetchSource glew)
mpg123=$(FetchSource mpg123)
zlib=$(FetchSource zlib)
libpng=$(FetchSource libpng1.6)
Version() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }
glewVersion=$(Version "$glew")
mpg123Version=$(Version "$mpg123")
zlibVersion=$(Version "$zlib")
libpngVersion=$(Version "$libpng")

Say "building GLEW $glewVersion"
"$cc" -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I"$glew/include" -c "$glew/src/glew.c" \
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
    "$mpg123/configure" --host=$host CC="$cc" CFLAGS=-O2 LDFLAGS=-Wl,--no-insert-timestamp \
        --prefix=/ --enable-shared --disable-static --disable-modules --with-cpu=x86-64 \
        --with-audio=dummy --disable-network --disable-dependency-tracking &&
    make -j2 src/libmpg123/libmpg123.la) >> "$log" 2>&1
mkdir -p "$stage/bin"
cp "$work/mpg123-build/src/libmpg123/.libs/libmpg123-0.dll" "$stage/bin/"
"$host-strip" --strip-unneeded "$stage/bin/libmpg123-0.dll"
cp "$work/mpg123-build/src/libmpg123/.libs/libmpg123.dll.a" "$stage/lib/"
cp "$work/mpg123-build/src/libmpg123/mpg123.h" "$mpg123/src/libmpg123/fmt123.h" "$stage/include/"
# shellcheck disable=SC2016  # ${pcfiledir} is pkg-config's, written as it stands
sed -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e '/^Libs\.private:/d' \
    "$work/mpg123-build/libmpg123.pc" > "$stage/lib/pkgconfig/libmpg123.pc"
mkdir -p "$stage/share/sources/mpg123"
for file in $(DscFiles "$work/src/mpg123_${mpg123Version#*:}.dsc") "mpg123_${mpg123Version#*:}.dsc"; do
    [ -f "$work/src/$file" ] && cp "$work/src/$file" "$stage/share/sources/mpg123/"
done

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
    "$cc" -O2 -c "$zlib/$unit.c" -o "$work/z-$unit.o" >> "$log" 2>&1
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
    "$cc" -O2 -I"$libpng" -I"$stage/include" -c "$libpng/$unit.c" -o "$work/$unit.o" >> "$log" 2>&1
    pngObjects+=("$work/$unit.o")
done
"$host-ar" rcs "$stage/lib/libpng16.a" "${pngObjects[@]}"
cp "$libpng/png.h" "$libpng/pngconf.h" "$libpng/pnglibconf.h" "$stage/include/"

printf 'glew %s\nmpg123 %s\nzlib %s\nlibpng %s\n' "$glewVersion" "$mpg123Version" "$zlibVersion" \
    "$libpngVersion" > "$stage/versions.txt"
echo "$stamp" > "$stage/.stamp"
rm -rf "$prefix"
mv "$stage" "$prefix"
trap - EXIT
rm -rf "$work"
Say "done (glew $glewVersion, mpg123 $mpg123Version, zlib $zlibVersion, libpng $libpngVersion)"
echo "$prefix"
