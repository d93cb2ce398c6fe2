#!/usr/bin/env bash
# Builds the show for web browsers into build/web/: index.html and the page's files,
# tollenvarine.js and tollenvarine.wasm (the assets baked in), the stand-in score that the
# page plays when no Data/Brennwald_Spot.mp3 lies beside it, and the service worker that
# keeps them all for offline play (release-files.txt names what it keeps). Uses Debian's
# emscripten offline; libmpg123 for WebAssembly is built from Debian's source package and
# cached; the assets are baked by a native build of the baker, and the stand-in score is the
# native release build's. Prints the folder as the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/web
# Debian's Node does not look in Debian's module folder, and emcc's steps must not fetch.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
deps=$("$root/scripts/build-web-deps.sh" | tail -n 1)

[ -f "$root/build/release/CMakeCache.txt" ] || (cd "$root" && cmake --preset release > /dev/null)
cmake --build "$root/build/release" --target stand_in_score > /dev/null

# The library is found through its pkg-config file, outside the toolchain's sysroot, and
# looked for afresh each time: the cache it lies in may have moved since the last build.
PKG_CONFIG_PATH="$deps/lib/pkgconfig" emcmake cmake -S "$root" -B "$out" -U '*MPG123*' \
    -DCMAKE_BUILD_TYPE=Release -DTOLLENVARINE_TESTS=OFF \
    -DTOLLENVARINE_STAND_IN_SCORE="$root/build/release/stand-in/Data/Brennwald_Spot.mp3" > /dev/null
cmake --build "$out" -j "$(nproc)"
echo "$out"
