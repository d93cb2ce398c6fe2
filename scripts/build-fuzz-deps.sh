#!/usr/bin/env bash
# Builds static libmpg123 for the fuzz build from Debian's own source package (apt-get
# source) with clang, coverage and the sanitizers, into a cached prefix; prints that prefix
# as the last line. The fuzzer then sees inside the decoder, not just our side of its calls.
# The generic C synthesis is built (the x86 assembly would be invisible to the sanitizers).
# Installs no packages and never touches /etc/apt (deb-src lines live in a private apt state).
# Usage: scripts/build-fuzz-deps.sh [--rebuild]   (cache: $TOLLENVARINE_FUZZ_DEPS_CACHE or
#        ${XDG_CACHE_HOME:-~/.cache}/tollenvarine/fuzz-deps)
set -euo pipefail
shopt -s inherit_errexit
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=deps-common.sh
source "$here/deps-common.sh"

DepsOpen fuzz-deps "${TOLLENVARINE_FUZZ_DEPS_CACHE:-}" "$@"
DepsNeed clang apt-get dpkg-source dpkg-parsechangelog make tar bzip2 xz flock

# The compiler's version joins the stamp: a new clang rebuilds the prefix, as a change to
# this script or deps-common.sh does.
stamp=$(DepsStamp "${BASH_SOURCE[0]}" "$(clang --version | head -n 1)")
if ! NeedsBuild "$cache" "$stamp" $rebuild; then
    echo "$prefix"
    exit 0
fi

work=$cache/work
rm -rf "$work"
mkdir -p "$work/stage/include" "$work/stage/lib"
stage=$work/stage
log=$work/build.log
: > "$log"
trap 'if [ $? != 0 ]; then Say "failed; see $log (work tree kept in $work)"; tail -n 30 "$log" >&2; fi' EXIT

PrepareSources "$work" "$log"
Say "fetching the mpg123 source"
mpg123=$(FetchSource "$work" "$log" mpg123)
mpg123Version=$(dpkg-parsechangelog -l "$mpg123/debian/changelog" -S Version)

# The fuzz target's own flags (tests/fuzz/CMakeLists.txt): coverage for libFuzzer, ASan and
# UBSan, each finding fatal.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
flags+=" -fno-sanitize-recover=undefined"
Say "building libmpg123 $mpg123Version with $(clang --version | head -n 1)"
mkdir -p "$work/mpg123-build"
(cd "$work/mpg123-build" &&
    "$mpg123/configure" CC=clang CFLAGS="$flags" --prefix=/ --enable-static --disable-shared \
        --enable-modules=no --with-cpu=generic_fpu --with-audio=dummy --enable-network=no \
        --disable-dependency-tracking &&
    make -j2 src/libmpg123/libmpg123.la) >> "$log" 2>&1
cp "$work/mpg123-build/src/libmpg123/.libs/libmpg123.a" "$stage/lib/"
cp "$work/mpg123-build/src/libmpg123/mpg123.h" "$mpg123/src/libmpg123/fmt123.h" "$stage/include/"

printf 'mpg123 %s\n' "$mpg123Version" > "$stage/versions.txt"
trap - EXIT
InstallPrefix "$cache" "$stamp"
Say "done (mpg123 $mpg123Version)"
echo "$prefix"
